#pragma once
// Host parameters. Every value lives in atomics, so the host's threads, the
// audio thread and the editor read and write them without locks.
//
// A parameter keeps its unmodulated plain value and a modulation offset on the
// normalized scale; the current value is computed from both when read. Every
// route in (normalized values, texts, saved states) keeps the plain value
// finite and within the range, so no parameter ever holds NaN or infinity.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "change_count.hpp"
#include "clap_abi/version.hpp"
#include "enum_variant.hpp"
#include "param_value.hpp"

namespace framework {

// The CLAP id of a string id: h = h * 31 + byte (mod 2^32), top bit cleared.
clap_id param_clap_id(std::string_view string_id);

class Param {
public:
    Param(std::string id, std::string name, uint32_t step_count, uint32_t extra_flags);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    ::clap_id clap_id() const { return clap_id_; }
    // 0 for a continuous parameter, else the number of steps from min to max.
    uint32_t step_count() const { return step_count_; }
    bool stepped() const { return step_count_ > 0; }
    // CLAP flags: automatable and modulatable, stepped when stepped, plus the extras.
    uint32_t flags() const;

    // Normalized forms, 0..1.
    double normalized() const;  // including modulation
    virtual double unmodulated_normalized() const = 0;
    virtual double default_normalized() const = 0;
    // Sets the unmodulated value; the argument is clamped to 0..1, NaN is ignored.
    void set_normalized(double normalized);
    // Host modulation: an offset on the normalized scale (0 = none), kept
    // within -1..1 (NaN gives 0).
    void set_modulation(double offset);
    double modulation() const { return modulation_.load(std::memory_order_relaxed); }
    // Main thread, before the parameter is shared: every later write of its
    // value or modulation bumps `changes` after it.
    void count_changes_in(ChangeCount& changes) { changes_ = &changes; }

    // The host's value scale: normalized for continuous parameters, whole steps
    // (normalized times the step count) for stepped ones. from_host clamps to
    // 0..1 (NaN stays NaN).
    double to_host(double normalized) const;
    double from_host(double host_value) const;

    // Texts of a normalized value, and back; nullopt when the text is refused.
    virtual std::string text(double normalized) const = 0;
    virtual std::optional<double> parse(std::string_view text) const = 0;

    // The unmodulated value for the saved state, and restoring it. A value of
    // another kind is ignored (returns false); one of the right kind is brought
    // into the range first (see each kind's in_range).
    virtual ParamValue saved_value() const = 0;
    virtual bool load_value(const ParamValue& value) = 0;
    // The default value in a form load_value takes.
    virtual ParamValue saved_default() const = 0;

protected:
    virtual void store_normalized(double normalized) = 0;
    // The unmodulated normalized value plus the modulation, clamped to 0..1.
    double modulated_normalized() const;
    // Called after every write of the value or the modulation.
    void changed() {
        if (changes_ != nullptr) changes_->bump();
    }

private:
    std::string id_;
    std::string name_;
    ::clap_id clap_id_;
    uint32_t step_count_;
    uint32_t extra_flags_;
    std::atomic<float> modulation_{0.0f};
    ChangeCount* changes_ = nullptr;  // set before sharing, then only read
};

// The value-holding part shared by every kind: the unmodulated plain value in
// an atomic, its default, and the current value computed with the modulation.
// `Derived` maps plain values to and from the normalized scale.
template <class Derived, class T>
class ValueParam : public Param {
public:
    ValueParam(std::string id, std::string name, uint32_t step_count, uint32_t extra_flags, T default_value)
        : Param(std::move(id), std::move(name), step_count, extra_flags),
          default_(default_value),
          plain_(default_value) {}

    T value() const {  // including modulation
        return modulation() == 0.0f ? unmodulated() : derived().plain_at(modulated_normalized());
    }
    T unmodulated() const { return plain_.load(std::memory_order_relaxed); }
    T default_value() const { return default_; }
    void set(T plain) {
        plain_.store(plain, std::memory_order_relaxed);
        changed();
    }

    double unmodulated_normalized() const override { return derived().normalize(unmodulated()); }
    double default_normalized() const override { return derived().normalize(default_); }
    ParamValue saved_value() const override { return unmodulated(); }
    ParamValue saved_default() const override { return default_; }
    bool load_value(const ParamValue& value) override {
        const auto* plain = std::get_if<T>(&value);
        if (plain) set(derived().in_range(*plain));
        return plain != nullptr;
    }

private:
    const Derived& derived() const { return static_cast<const Derived&>(*this); }
    void store_normalized(double normalized) override { set(derived().plain_at(normalized)); }

    T default_;
    std::atomic<T> plain_;
};

struct FloatRange {
    float min;
    float max;
};

// A float over a linear range, shown as its shortest decimal plus a unit.
class FloatParam final : public ValueParam<FloatParam, float> {
public:
    FloatParam(std::string id, std::string name, FloatRange range, float default_value, std::string unit);

    FloatRange range() const { return range_; }
    const std::string& unit() const { return unit_; }
    double normalize(float plain) const;
    float plain_at(double normalized) const;
    // A loaded value: clamped to the range; not finite, the default.
    float in_range(float plain) const;

    std::string text(double normalized) const override;
    std::optional<double> parse(std::string_view text) const override;

private:
    FloatRange range_;
    std::string unit_;
};

// Texts of an integer parameter other than plain decimals (a note name, say).
struct IntText {
    std::string (*format)(int32_t value);
    // nullopt refuses the text; a value is used as it comes (no clamping).
    std::optional<int32_t> (*parse)(std::string_view trimmed);
};

// An integer from min to max; one step per integer.
class IntParam final : public ValueParam<IntParam, int32_t> {
public:
    IntParam(std::string id, std::string name, int32_t min, int32_t max, int32_t default_value,
             std::optional<IntText> custom_text = std::nullopt);

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    double normalize(int32_t plain) const;
    int32_t plain_at(double normalized) const;
    // A loaded value: clamped to min..max.
    int32_t in_range(int32_t plain) const;

    std::string text(double normalized) const override;
    std::optional<double> parse(std::string_view text) const override;

private:
    int32_t min_;
    int32_t max_;
    std::optional<IntText> custom_text_;
};

// A choice among named variants; the value is the variant index.
class EnumParam final : public ValueParam<EnumParam, int32_t> {
public:
    EnumParam(std::string id, std::string name, std::span<const EnumVariant> variants, int32_t default_index);

    std::span<const EnumVariant> variants() const { return variants_; }
    double normalize(int32_t index) const;
    int32_t plain_at(double normalized) const;
    // A loaded index: one without a variant gives the default.
    int32_t in_range(int32_t index) const;

    std::string text(double normalized) const override;
    std::optional<double> parse(std::string_view text) const override;
    // The stable id of the variant.
    ParamValue saved_value() const override;
    // A stable id (an unknown one is ignored) or a variant index.
    bool load_value(const ParamValue& value) override;

private:
    std::span<const EnumVariant> variants_;
};

// On or off; "On" / "Off".
class BoolParam final : public ValueParam<BoolParam, bool> {
public:
    BoolParam(std::string id, std::string name, bool default_value, uint32_t extra_flags = 0);

    double normalize(bool on) const { return on ? 1.0 : 0.0; }
    bool plain_at(double normalized) const { return normalized >= 0.5; }
    bool in_range(bool on) const { return on; }

    std::string text(double normalized) const override;
    std::optional<double> parse(std::string_view text) const override;
};

}  // namespace framework
