// The input glue without a window: events queued between frames reach
// Dear ImGui's io without losing a click, a key or a drag.
#include <gtest/gtest.h>

#include <cfloat>

#include <imgui.h>

#include "window/input_queue.hpp"

namespace {

using window::InputEvent;
using window::InputQueue;
using window::Key;
using window::Modifiers;
using window::MouseButton;

constexpr Modifiers k_none{};
constexpr Modifiers k_shift{.shift = true};

class InputQueueTest : public testing::Test {
protected:
    // Each test gets its own Dear ImGui context, so io state never carries over between tests;
    // map_keys fills io().KeyMap before any event is applied, and key_down relies on that mapping.
    InputQueueTest() : context_(ImGui::CreateContext()) { InputQueue::map_keys(io()); }
    ~InputQueueTest() override { ImGui::DestroyContext(context_); }

    static ImGuiIO& io() { return ImGui::GetIO(); }
    // Reads the key through KeyMap into KeysDown, the slot map_keys assigned to it.
    static bool key_down(ImGuiKey key) { return io().KeysDown[io().KeyMap[key]]; }

    ImGuiContext* context_;
    InputQueue queue_;
};

// Frame one takes the move and the press. The release waits because the same button may change
// only once per frame, and the second press waits behind it. Frame three takes that press, so
// three frames are needed for press, release, press.
TEST_F(InputQueueTest, AClickWithinOneFrameTakesTwoFrames) {
    queue_.push(InputEvent::pointer_move(30.0f, 40.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, false, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));

    // apply returns true while events remain queued for a later frame.
    EXPECT_TRUE(queue_.apply(io(), 1.0f));
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_TRUE(queue_.apply(io(), 1.0f));
    EXPECT_FALSE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_TRUE(queue_.empty());
}

// The window may bring the last moves of a drag and its release together
// (slow frames): the moves are taken in one frame, the release in the next.
TEST_F(InputQueueTest, ADragTakesItsLastMoveBeforeItsRelease) {
    queue_.push(InputEvent::pointer_move(10.0f, 10.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    queue_.push(InputEvent::pointer_move(10.0f, 50.0f, k_none));
    queue_.push(InputEvent::pointer_move(10.0f, 90.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, false, k_none));

    // Both moves go in this frame, leaving y at 90 with the button still down. The release waits
    // one frame, so Dear ImGui sees the drag reach 90 before it ends.
    EXPECT_TRUE(queue_.apply(io(), 1.0f));
    EXPECT_FLOAT_EQ(io().MousePos.y, 90.0f);
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    EXPECT_FALSE(io().MouseDown[ImGuiMouseButton_Left]);

    // A release where the pointer already is needs no frame of its own.
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    queue_.push(InputEvent::pointer_move(10.0f, 90.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, false, k_none));
    // The move to 90 changes nothing, since the pointer is already there, so the release joins the
    // press's frame without waiting.
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    EXPECT_FALSE(io().MouseDown[ImGuiMouseButton_Left]);
}

TEST_F(InputQueueTest, APressLandsWhereItWasMadeAndTheDragFollows) {
    queue_.push(InputEvent::pointer_move(10.0f, 10.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    queue_.push(InputEvent::pointer_move(50.0f, 60.0f, k_none));
    queue_.push(InputEvent::pointer_move(70.0f, 80.0f, k_none));

    // The press is applied at (10, 10) and the moves after it wait, so the click lands where it
    // was made rather than at the drag's end.
    EXPECT_TRUE(queue_.apply(io(), 1.0f));
    EXPECT_FLOAT_EQ(io().MousePos.x, 10.0f);
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Left]);
    // Both moves are applied together, and only the last position (70, 80) remains.
    EXPECT_FALSE(queue_.apply(io(), 1.0f)) << "the moves of one frame go together";
    EXPECT_FLOAT_EQ(io().MousePos.x, 70.0f);
    EXPECT_FLOAT_EQ(io().MousePos.y, 80.0f);
}

// Changes to different buttons and keys do not conflict, so all four go in one frame and nothing
// waits.
TEST_F(InputQueueTest, DifferentButtonsAndKeysChangeInOneFrame) {
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Right, true, k_none));
    queue_.push(InputEvent::key_change(Key::Left, true, k_none));
    queue_.push(InputEvent::key_change(Key::Up, true, k_none));
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_TRUE(io().MouseDown[ImGuiMouseButton_Right]);
    EXPECT_TRUE(key_down(ImGuiKey_LeftArrow));
    EXPECT_TRUE(key_down(ImGuiKey_UpArrow));
}

// Positions are divided by the scale: 300 / 1.5 = 200 and 150 / 1.5 = 100.
TEST_F(InputQueueTest, PointerPositionsAreInLogicalPixels) {
    queue_.push(InputEvent::pointer_move(300.0f, 150.0f, k_none));
    queue_.apply(io(), 1.5f);
    EXPECT_FLOAT_EQ(io().MousePos.x, 200.0f);
    EXPECT_FLOAT_EQ(io().MousePos.y, 100.0f);
}

// While the left button is held, a pointer_leave leaves MousePos at (10, 10). After the release,
// the same event sets -FLT_MAX, which Dear ImGui reads as no pointer.
TEST_F(InputQueueTest, LeavingTheWindowHidesThePointerExceptDuringADrag) {
    queue_.push(InputEvent::pointer_move(10.0f, 10.0f, k_none));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_none));
    queue_.push(InputEvent::pointer_leave());
    queue_.apply(io(), 1.0f);
    EXPECT_FLOAT_EQ(io().MousePos.x, 10.0f) << "a drag keeps following the pointer";

    queue_.push(InputEvent::mouse_button(MouseButton::Left, false, k_none));
    queue_.push(InputEvent::pointer_leave());
    queue_.apply(io(), 1.0f);
    EXPECT_EQ(io().MousePos.x, -FLT_MAX);
}

// A press of a key already down counts as no change, so the repeats neither wait nor occupy
// frames; repeating is left to Dear ImGui.
TEST_F(InputQueueTest, AHeldKeyRepeatsThroughTheToolkitOnly) {
    queue_.push(InputEvent::key_change(Key::Right, true, k_none));
    queue_.push(InputEvent::key_change(Key::Right, true, k_none));  // the system's auto-repeat
    queue_.push(InputEvent::key_change(Key::Right, true, k_none));
    EXPECT_FALSE(queue_.apply(io(), 1.0f)) << "repeats are not changes and wait for nothing";
    EXPECT_TRUE(key_down(ImGuiKey_RightArrow));
}

// Each event carries the full modifier set and replaces io's. Shift set by modifiers_changed is
// cleared by a move carrying only ctrl and alt.
TEST_F(InputQueueTest, ModifiersFollowEachEvent) {
    queue_.push(InputEvent::modifiers_changed(k_shift));
    queue_.apply(io(), 1.0f);
    EXPECT_TRUE(io().KeyShift);
    queue_.push(InputEvent::pointer_move(5.0f, 5.0f, Modifiers{.ctrl = true, .alt = true}));
    queue_.apply(io(), 1.0f);
    EXPECT_FALSE(io().KeyShift);
    EXPECT_TRUE(io().KeyCtrl);
    EXPECT_TRUE(io().KeyAlt);
}

// Losing focus or capture releases held keys, modifiers and buttons, both in io and in the queue's
// own any_button_down. This happens in one frame, so apply returns false.
TEST_F(InputQueueTest, LosingFocusOrCaptureReleasesWhatWasHeld) {
    queue_.push(InputEvent::key_change(Key::Down, true, k_shift));
    queue_.push(InputEvent::mouse_button(MouseButton::Left, true, k_shift));
    queue_.apply(io(), 1.0f);

    queue_.push(InputEvent::focus_lost());
    queue_.push(InputEvent::capture_lost());
    EXPECT_FALSE(queue_.apply(io(), 1.0f));
    EXPECT_FALSE(key_down(ImGuiKey_DownArrow));
    EXPECT_FALSE(io().KeyShift);
    EXPECT_FALSE(io().MouseDown[ImGuiMouseButton_Left]);
    EXPECT_FALSE(queue_.any_button_down());
}

// Wheel deltas add up within a frame, with the first argument horizontal: vertical 1 + 1 = 2,
// horizontal 0 + -1 = -1. The text event queues one code point, 0xe9.
TEST_F(InputQueueTest, WheelAndTextAccumulate) {
    queue_.push(InputEvent::wheel(0.0f, 1.0f, k_none));
    queue_.push(InputEvent::wheel(-1.0f, 1.0f, k_none));
    queue_.push(InputEvent::text(U'\u00e9', k_none));
    queue_.apply(io(), 1.0f);
    EXPECT_FLOAT_EQ(io().MouseWheel, 2.0f);
    EXPECT_FLOAT_EQ(io().MouseWheelH, -1.0f);
    ASSERT_EQ(io().InputQueueCharacters.Size, 1);
    EXPECT_EQ(io().InputQueueCharacters[0], 0xe9);
}

}  // namespace
