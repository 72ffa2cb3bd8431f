/*
 * Exercises the WAV reader and writer. Small helpers assemble little-endian RIFF bytes chunk by
 * chunk, so tests can build valid, odd and deliberately broken files by hand. The tests cover a
 * write-then-read round trip, the exact chunk layout the writer produces, PCM decoding, reading
 * the frame size from clm text, how repeated or unknown chunks are walked, the message for each
 * failure, and every truncated or damaged file. The last test writes to disk and checks the
 * reported error_code.
 */
#include "offline/wav.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, since RIFF integers are little-endian.
void put_u16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One chunk with its pad byte; `declared` overrides the size field to fake a lying header.
Bytes chunk(std::string_view id, const Bytes& body, std::optional<uint32_t> declared = std::nullopt) {
    // The four-character id comes first, then the size, then the body.
    Bytes b = text_bytes(id);
    put_u32(b, declared.value_or(static_cast<uint32_t>(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte goes in only for an odd body with an honest size. A faked size leaves the bytes
    // exactly as given, so truncation cases control the layout.
    if (body.size() % 2 == 1 && !declared) b.push_back(0);
    return b;
}

// The 16-byte PCM fmt body. For example, 44100 Hz mono at 16 bits gives a byte rate of 88200 and a
// block align of 2.
Bytes fmt_body(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes b;
    put_u16(b, tag);
    put_u16(b, channels);
    put_u32(b, rate);
    put_u32(b, rate * channels * bits / 8);
    put_u16(b, static_cast<uint16_t>(channels * bits / 8));
    put_u16(b, bits);
    return b;
}

// The RIFF size covers "WAVE" and every chunk, which is the file length minus 8.
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body = text_bytes("WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b = text_bytes("RIFF");
    put_u32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Tag 1 is integer PCM.
Bytes pcm16_fmt() { return chunk("fmt ", fmt_body(1, 1, 44100, 16)); }

// Maps the Result to "ok" or its error text, so the cases can compare plain strings.
std::string error_of(const Bytes& bytes) {
    const dsp::Result<offline::WavData> r = offline::read_wav(bytes);
    return r ? std::string("ok") : std::string(r.error());
}

// Reads a size or value field at a byte offset.
uint32_t u32_at(const Bytes& b, std::size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);  // the test machines are little-endian
    return v;
}

TEST(Wav, RoundTripKeepsEverything) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        std::optional<uint32_t> frame_size;
        std::optional<uint8_t> unity_note;
    };
    const Case cases[] = {{1, 48000, std::nullopt, std::nullopt},
                          {2, 44100, 2048, std::nullopt},
                          {1, 96000, std::nullopt, 29},
                          {3, 8000, 7, 127}};  // "<!>7 ..." is an odd-sized chunk: needs a pad byte
    for (const Case& c : cases) {
        offline::WavData in;
        in.channels = c.channels;
        in.sample_rate = c.rate;
        in.frame_size = c.frame_size;
        in.unity_note = c.unity_note;
        // Thirty frames of a ramp, plus infinity and -0.0, then cut to whole frames. With 1 or 2
        // channels the two extra values survive (32 or 62 samples). With 3 channels, 92 becomes 90
        // and both are dropped.
        for (int i = 0; i < 30 * c.channels; ++i) in.samples.push_back(0.01f * static_cast<float>(i) - 0.7f);
        in.samples.push_back(std::numeric_limits<float>::infinity());
        in.samples.push_back(-0.0f);
        in.samples.resize(in.samples.size() / c.channels * c.channels);

        const Bytes bytes = offline::wav_bytes(in);
        EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
        const dsp::Result<offline::WavData> out = offline::read_wav(bytes);
        ASSERT_TRUE(out) << out.error();
        EXPECT_EQ(out.value().channels, c.channels);
        EXPECT_EQ(out.value().sample_rate, c.rate);
        EXPECT_EQ(out.value().frame_size, c.frame_size);
        EXPECT_EQ(out.value().unity_note, c.unity_note);
        ASSERT_EQ(out.value().samples.size(), in.samples.size());
        // memcmp compares bit patterns, so the sign of -0.0 and the infinity must survive; ==
        // would treat -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(out.value().samples.data(), in.samples.data(), in.samples.size() * 4), 0);
    }
}

TEST(Wav, WritesFloatFormatFactAndSamplerChunks) {
    offline::WavData in;
    in.channels = 2;
    in.sample_rate = 48000;
    in.unity_note = 41;
    in.frame_size = 256;
    in.samples = {0.5f, -0.5f, 0.25f, -0.25f, 1.0f};  // the last, partial frame is dropped
    const Bytes b = offline::wav_bytes(in);

    // Offset 12 follows "RIFF", its size and "WAVE".
    std::size_t at = 12;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at]), 4), "fmt ");
    // The float fmt chunk is 18 bytes, two more than the 16-byte body fmt_body builds.
    EXPECT_EQ(u32_at(b, at + 4), 18u);
    const Bytes expected_fmt = {3, 0, 2, 0};  // IEEE float, 2 channels
    EXPECT_TRUE(std::equal(expected_fmt.begin(), expected_fmt.end(), b.begin() + at + 8));
    EXPECT_EQ(u32_at(b, at + 16), 48000u * 2 * 4);  // byte rate
    at += 8 + 18;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at]), 4), "fact");
    // The fact chunk holds the frame count: 5 samples over 2 channels gives 2 whole frames.
    EXPECT_EQ(u32_at(b, at + 8), 2u);
    at += 12;
    const std::string clm_text = "<!>256 00000000 wavetable (Halvarin)";
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at]), 4), "clm ");
    EXPECT_EQ(u32_at(b, at + 4), clm_text.size());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at + 8]), clm_text.size()), clm_text);
    // The chunk is skipped with its pad byte when the text length is odd.
    at += 8 + clm_text.size() + clm_text.size() % 2;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at]), 4), "smpl");
    EXPECT_EQ(u32_at(b, at + 4), 36u);
    // 1e9 / 48000 is 20833.33, which rounds to 20833.
    EXPECT_EQ(u32_at(b, at + 16), 20833u);  // sample period in ns, rounded
    EXPECT_EQ(u32_at(b, at + 20), 41u);
    at += 8 + 36;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&b[at]), 4), "data");
    // 4 samples of 4 bytes each; the fifth sample was dropped.
    EXPECT_EQ(u32_at(b, at + 4), 16u);
    EXPECT_EQ(at + 8 + 16, b.size());
}

TEST(Wav, SamplerPeriodOfRateZeroIsOneSecond) {
    offline::WavData in;
    in.unity_note = 60;
    const Bytes b = offline::wav_bytes(in);
    // 12 for the header, 26 for the 18-byte fmt chunk and 12 for fact. No clm chunk is written
    // because frame_size is unset.
    const std::size_t smpl_at = 12 + 26 + 12;
    // With a rate of 0 the period is written as one second rather than dividing by zero.
    EXPECT_EQ(u32_at(b, smpl_at + 16), 1000000000u);
    // These four bytes span the channel field and the low half of the rate. A value of 1 means
    // channels 1 and rate 0.
    EXPECT_EQ(u32_at(b, 12 + 8 + 2), 0x00000001u) << "channels 0 are written as 1";
}

TEST(Wav, DecodesPcmAndIgnoresTrailingPartialSamples) {
    const dsp::Result<offline::WavData> pcm16 =
        offline::read_wav(riff({pcm16_fmt(), chunk("data", {0x00, 0x80, 0x7F})}));
    ASSERT_TRUE(pcm16) << pcm16.error();
    EXPECT_EQ(pcm16.value().samples, std::vector<float>{-1.0f});

    const dsp::Result<offline::WavData> pcm24 = offline::read_wav(
        riff({chunk("fmt ", fmt_body(1, 1, 44100, 24)), chunk("data", {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0, 0x11})}));
    ASSERT_TRUE(pcm24) << pcm24.error();
    // 0x7FFFFF is 8388607, scaled by 1/8388608. 0xC00000 is -4194304, which gives -0.5. The
    // trailing 0x11 is a partial sample.
    EXPECT_EQ(pcm24.value().samples, (std::vector<float>{8388607.0f / 8388608.0f, -0.5f}));
}

TEST(Wav, FrameSizeFromClmText) {
    struct Case {
        std::string text;
        std::optional<uint32_t> frame_size;
    };
    // The number must follow "<!>" at the start, after optional whitespace and a plus sign, and
    // must fit 32 bits. Otherwise the frame size is absent; it is not an error.
    const Case cases[] = {
        {"<!>2048 00000000 wavetable (Halvarin)", 2048},
        {"<!> 2048", 2048},
        {"<!>\xC2\xA0+2048\tmore", 2048},  // a no-break space separates words too
        {"<!>abc 2048", std::nullopt},
        {"<!>4294967295", 4294967295u},
        {"<!>4294967296", std::nullopt},
        {"<!>-1", std::nullopt},
        {"<!>", std::nullopt},
        {"<!", std::nullopt},
        {"wavetable <!>2048", std::nullopt},
    };
    for (const Case& c : cases) {
        const dsp::Result<offline::WavData> r =
            offline::read_wav(riff({pcm16_fmt(), chunk("clm ", text_bytes(c.text)), chunk("data", {})}));
        // None of these texts is an error; only clm text that is not valid UTF-8 fails.
        ASSERT_TRUE(r) << c.text << ": " << r.error();
        EXPECT_EQ(r.value().frame_size, c.frame_size) << c.text;
    }
}

TEST(Wav, WalkRules) {
    // A later "fmt " overwrites, a later "data" replaces, a short "fmt " is skipped,
    // unknown chunks with odd sizes are skipped along with their pad byte.
    const Bytes bytes = riff({chunk("fmt ", fmt_body(3, 2, 22050, 32)), chunk("data", {0x00, 0x00, 0x80, 0x3F}),
                              chunk("junk", {1, 2, 3}), pcm16_fmt(), chunk("fmt ", {9, 9, 9, 9}),
                              chunk("data", {0x00, 0x40, 0x00, 0xC0}), chunk("smpl", Bytes(12, 0))});
    const dsp::Result<offline::WavData> r = offline::read_wav(bytes);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value().channels, 1);
    EXPECT_EQ(r.value().sample_rate, 44100u);
    EXPECT_EQ(r.value().samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FALSE(r.value().unity_note) << "an smpl chunk under 16 bytes carries no note";
}

TEST(Wav, EachFailureHasItsMessage) {
    // Sixteen zero bytes give a well-formed smpl chunk, so the only fault in that case is the
    // missing fmt.
    Bytes smpl(16, 0);
    const Bytes data = chunk("data", {0, 0});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // "data before fmt" fails as unsupported, not missing, which shows data is decoded with the
    // format known when it is met. Zero channels counts as no fmt. 0xFFFFFFF8 plus the 8-byte
    // header overflows 32 bits and must still read as truncated.
    const Case cases[] = {
        {"not RIFF", text_bytes("RIFX\0\0\0\0WAVE"), "expected RIFF/WAVE"},
        {"too short", text_bytes("RIFF\0\0\0\0WAV"), "expected RIFF/WAVE"},
        {"chunk past the end", riff({pcm16_fmt(), chunk("data", {0, 0}, 4)}), "truncated chunk"},
        {"size that overflows 32 bits", riff({pcm16_fmt(), chunk("data", {0, 0}, 0xFFFFFFF8u)}), "truncated chunk"},
        {"clm not UTF-8", riff({pcm16_fmt(), chunk("clm ", {'<', '!', '>', 0xC0, 0x80}), data}), "bad clm chunk"},
        {"8-bit PCM", riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), data}), "unsupported sample format"},
        {"data before fmt", riff({data, pcm16_fmt()}), "unsupported sample format"},
        {"no data", riff({pcm16_fmt()}), "missing data chunk"},
        {"no fmt", riff({chunk("smpl", smpl)}), "missing fmt chunk"},
        {"zero channels", riff({chunk("fmt ", fmt_body(1, 0, 8000, 16)), data}), "missing fmt chunk"},
        {"header only", riff({}), "missing fmt chunk"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.bytes), c.message) << c.what;
}

TEST(Wav, EveryPrefixAndDamagedByteIsHandled) {
    offline::WavData in;
    in.channels = 2;
    in.sample_rate = 48000;
    in.frame_size = 64;
    in.unity_note = 33;
    in.samples.assign(64, 0.25f);
    const Bytes good = offline::wav_bytes(in);
    // Every proper prefix, the empty one included, must fail.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(error_of(prefix), "ok") << "cut to " << n << " bytes";
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Three byte values at every offset; the result is ignored, and only returning normally
        // counts.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            Bytes damaged = good;
            damaged[at] = value;
            (void)offline::read_wav(damaged);  // must neither crash nor read out of bounds
        }
    }
}

TEST(Wav, WriteWavReportsTheFileSystem) {
    offline::WavData in;
    in.channels = 1;
    in.sample_rate = 8000;
    in.samples = {0.125f};
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path path = dir / "vorel_wav_test.wav";
    // write_wav returns an error_code, and an empty one means the file was written.
    ASSERT_FALSE(offline::write_wav(path, in));
    std::ifstream file(path, std::ios::binary);
    const Bytes written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(written, offline::wav_bytes(in));
    std::filesystem::remove(path);

    // The parent directory is not created, so the write fails with no_such_file_or_directory.
    const std::error_code missing = offline::write_wav(dir / "no such dir" / "x.wav", in);
    EXPECT_EQ(missing, std::errc::no_such_file_or_directory);
}

}  // namespace
