/*
 * Reads and writes RIFF/WAVE files as float samples. read_wav walks the chunks after the 12-byte
 * header in order and keeps the latest valid "fmt " as a Format, which decides how a following
 * "data" chunk is decoded. It also takes a frame size from a "clm " text chunk and a unity note
 * from a "smpl" chunk. wav_bytes builds the reverse with ByteWriter, always as 32-bit float, and
 * write_wav puts those bytes in a file, returning an error code instead of throwing.
 */
#include "offline/wav.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace offline {
namespace {

// Failure texts of read_wav; k_bad_clm is only returned for a "clm " body that is not valid UTF-8,
// not for a missing marker or number.
constexpr const char* k_not_riff = "expected RIFF/WAVE";
constexpr const char* k_truncated = "truncated chunk";
constexpr const char* k_bad_clm = "bad clm chunk";
constexpr const char* k_unsupported = "unsupported sample format";
constexpr const char* k_missing_data = "missing data chunk";
constexpr const char* k_missing_fmt = "missing fmt chunk";

constexpr uint16_t k_format_pcm = 1;
constexpr uint16_t k_format_float = 3;
// The RIFF header is "RIFF", a 32-bit size and "WAVE"; each chunk header is a 4-byte id followed
// by a 32-bit body size.
constexpr uint64_t k_riff_header_size = 12;
constexpr uint64_t k_chunk_header_size = 8;
constexpr std::size_t k_riff_size_offset = 4;
constexpr uint32_t k_min_fmt_size = 16;
constexpr uint32_t k_min_smpl_size = 16;
// Only the low byte of the little-endian 32-bit field at body offset 12 is read as the unity note.
constexpr uint32_t k_smpl_unity_note_offset = 12;
// The marker that opens a wavetable's "clm " text, followed by the frame size.
constexpr std::u32string_view k_clm_marker = U"<!>";
// The marker as bytes, for writing; reading compares decoded code points with k_clm_marker
// instead.
constexpr std::string_view k_clm_text_marker = "<!>";
constexpr std::string_view k_clm_text_tail = " 00000000 wavetable (Halvarin)";

// --- reading ---------------------------------------------------------------

using Bytes = std::span<const uint8_t>;

// Little-endian reads; callers must keep the last byte read inside b, which the chunk bounds check
// in read_wav ensures.
uint16_t u16_at(Bytes b, std::size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

uint32_t u32_at(Bytes b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Compares exactly four bytes, so tag must have at least four characters and at + 3 must be inside
// b.
bool tag_is(Bytes b, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<uint8_t>(tag[i])) return false;
    }
    return true;
}

// The sample format as known from the latest "fmt " chunk; all zero before one.
struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t bits = 0;
};

// Takes the format tag, channels, sample rate and bits per sample from their fixed offsets,
// skipping byte rate and block align; the body must be at least 16 bytes, which the caller checks.
Format read_format(Bytes body) { return {u16_at(body, 0), u16_at(body, 2), u32_at(body, 4), u16_at(body, 14)}; }

// A trailing odd byte is dropped; bytes 00 80 give -32768 * 2^-15 = -1.0, so results lie in -1 up
// to just under 1.
std::vector<float> decode_pcm16(Bytes body) {
    std::vector<float> out(body.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(static_cast<int16_t>(u16_at(body, 2 * i))) * 0x1p-15f;
    }
    return out;
}

std::vector<float> decode_pcm24(Bytes body) {
    std::vector<float> out(body.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Bytes s = body.subspan(3 * i, 3);
        const uint32_t raw = s[0] | (s[1] << 8) | (static_cast<uint32_t>(s[2]) << 16);
        // Shifting up by 8 and arithmetically back copies bit 23 into the top byte: bytes 00 00 80
        // give 0x800000, then -8388608, which scales to -1.0.
        const int32_t value = static_cast<int32_t>(raw << 8) >> 8;  // sign-extend 24 bits
        out[i] = static_cast<float>(value) * 0x1p-23f;
    }
    return out;
}

std::vector<float> decode_float32(Bytes body) {
    std::vector<float> out(body.size() / 4);
    // The stored bits are reinterpreted unchanged, so NaN or values outside -1..1 pass through.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::bit_cast<float>(u32_at(body, 4 * i));
    return out;
}

// Any other pairing fails, including tag 0 when a "data" chunk comes before any "fmt ".
dsp::Result<std::vector<float>> decode_samples(const Format& format, Bytes body) {
    if (format.tag == k_format_pcm && format.bits == 16) return decode_pcm16(body);
    if (format.tag == k_format_pcm && format.bits == 24) return decode_pcm24(body);
    if (format.tag == k_format_float && format.bits == 32) return decode_float32(body);
    return dsp::Status::fail(k_unsupported);
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
std::optional<std::u32string> decode_utf8(Bytes text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = text[i];
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte gives the sequence length and its payload bits; a continuation byte or
        // 0xF8..0xFF in lead position falls to the else and rejects the whole text.
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            min = 0x10000;
        } else return std::nullopt;
        // A sequence cut off by the end of the text fails instead of reading past it.
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const uint8_t next = text[i + k];
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // min rejects overlong forms: C0 80 decodes to 0, below 0x80, so it fails.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string_view first_word(std::u32string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_white_space(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !is_white_space(text[end])) ++end;
    return text.substr(start, end - start);
}

// Decimal digits with an optional leading "+", within 32 bits.
std::optional<uint32_t> parse_u32(std::u32string_view word) {
    if (!word.empty() && word.front() == U'+') word.remove_prefix(1);
    // A lone "+" or an empty word fails.
    if (word.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char32_t c : word) {
        if (c < U'0' || c > U'9') return std::nullopt;
        value = value * 10 + (c - U'0');
        // Checked after each digit in 64 bits, so "4294967296" fails before anything can wrap.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// The frame size of a "clm " chunk: the first word after the marker, if any.
dsp::Result<std::optional<uint32_t>> read_frame_size(Bytes body) {
    // For example "<!>2048 rest" gives 2048, and "<!> 2048" also gives 2048 because leading white
    // space is skipped; a missing marker or a non-numeric word gives an empty frame size, not an
    // error.
    const std::optional<std::u32string> text = decode_utf8(body);
    if (!text) return dsp::Status::fail(k_bad_clm);
    if (!text->starts_with(k_clm_marker)) return std::optional<uint32_t>{};
    return parse_u32(first_word(std::u32string_view(*text).substr(k_clm_marker.size())));
}

bool is_riff_wave(Bytes bytes) {
    // The size check comes first so both tag reads stay inside the buffer.
    return bytes.size() >= k_riff_header_size && tag_is(bytes, 0, "RIFF") && tag_is(bytes, 8, "WAVE");
}

// --- writing ---------------------------------------------------------------

class ByteWriter {
public:
    void tag(std::string_view four) { bytes_.insert(bytes_.end(), four.begin(), four.end()); }
    void u16(uint16_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }

    // A chunk: id, body size, body, and a zero pad byte after an odd body.
    template <class WriteBody>
    void chunk(std::string_view id, WriteBody write_body) {
        // The size field is written as zero and patched after write_body runs, so bodies need not
        // know their length; the pad byte is not counted, so a 35-byte body is recorded as 35 and
        // takes 36 bytes.
        tag(id);
        const std::size_t size_at = bytes_.size();
        u32(0);
        write_body(*this);
        const std::size_t size = bytes_.size() - size_at - 4;
        patch_u32(size_at, static_cast<uint32_t>(size));
        if (size % 2 == 1) bytes_.push_back(0);
    }

    // Overwrites bytes already written, so at + 3 must be below size().
    void patch_u32(std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::size_t size() const { return bytes_.size(); }
    // Moves the buffer out instead of copying it.
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

constexpr uint16_t k_float_bits = 32;
constexpr uint32_t k_float_bytes = 4;

// Nanoseconds per sample, rounded: 48000 Hz gives 20833; a rate of 0 is treated as 1 Hz, giving
// 1e9, and the clamp keeps the cast within 32 bits.
uint32_t sample_period_ns(uint32_t sample_rate) {
    const double period = std::round(1e9 / static_cast<double>(sample_rate == 0 ? 1 : sample_rate));
    return static_cast<uint32_t>(std::fmin(std::fmax(period, 0.0), 4294967295.0));
}

}  // namespace

// Unknown chunks are skipped; a later "fmt ", "data", "clm " or "smpl" replaces what an earlier
// one set, and "data" decodes with whatever format is known at that point.
dsp::Result<WavData> read_wav(Bytes bytes) {
    if (!is_riff_wave(bytes)) return dsp::Status::fail(k_not_riff);
    WavData wav;
    Format format;
    bool have_data = false;
    const uint64_t length = bytes.size();
    uint64_t offset = k_riff_header_size;
    // Stops once fewer than 8 bytes remain, so a trailing fragment shorter than a chunk header is
    // ignored.
    while (offset + k_chunk_header_size <= length) {
        const uint32_t size = u32_at(bytes, offset + 4);
        const uint64_t body_at = offset + k_chunk_header_size;
        // The sum is 64-bit, so a size near 2^32 cannot wrap past this check.
        if (body_at + size > length) return dsp::Status::fail(k_truncated);
        const Bytes body = bytes.subspan(body_at, size);
        // A "fmt " shorter than 16 bytes is skipped like an unknown chunk and leaves the format as
        // it was.
        if (tag_is(bytes, offset, "fmt ") && size >= k_min_fmt_size) {
            format = read_format(body);
        } else if (tag_is(bytes, offset, "data")) {
            dsp::Result<std::vector<float>> samples = decode_samples(format, body);
            if (!samples) return dsp::Status::fail(samples.error());
            wav.samples = std::move(samples).value();
            have_data = true;
        } else if (tag_is(bytes, offset, "clm ")) {
            dsp::Result<std::optional<uint32_t>> frame_size = read_frame_size(body);
            if (!frame_size) return dsp::Status::fail(frame_size.error());
            // This may store an empty value, clearing a frame size set by an earlier "clm " chunk.
            wav.frame_size = frame_size.value();
        } else if (tag_is(bytes, offset, "smpl") && size >= k_min_smpl_size) {
            wav.unity_note = body[k_smpl_unity_note_offset];
        }
        // An odd body is followed by one pad byte, skipped here; an offset beyond the end just
        // ends the loop.
        offset = body_at + size + (size % 2);
    }
    // Checked after the walk; zero channels or rate means no usable "fmt " was seen.
    if (format.channels == 0 || format.sample_rate == 0) return dsp::Status::fail(k_missing_fmt);
    if (!have_data) return dsp::Status::fail(k_missing_data);
    wav.channels = format.channels;
    wav.sample_rate = format.sample_rate;
    return wav;
}

std::vector<uint8_t> wav_bytes(const WavData& wav) {
    // Zero channels is written as mono, so the frame division below never divides by zero.
    const uint16_t channels = wav.channels == 0 ? 1 : wav.channels;
    // Samples past the last whole frame are dropped: 5 samples over 2 channels make 2 frames, and
    // 4 samples are written.
    const std::size_t frames = wav.samples.size() / channels;
    ByteWriter out;
    out.tag("RIFF");
    out.u32(0);  // patched once the size is known
    out.tag("WAVE");
    // An 18-byte fmt body: float tag, channels, rate, byte rate, block align, 32 bits and a zero
    // extension size.
    out.chunk("fmt ", [&](ByteWriter& w) {
        w.u16(k_format_float);
        w.u16(channels);
        w.u32(wav.sample_rate);
        w.u32(channels * wav.sample_rate * k_float_bytes);
        w.u16(static_cast<uint16_t>(channels * k_float_bytes));
        w.u16(k_float_bits);
        w.u16(0);  // no extension
    });
    // "fact" carries the frame count, which float WAV files include.
    out.chunk("fact", [&](ByteWriter& w) { w.u32(static_cast<uint32_t>(frames)); });
    if (wav.frame_size) {
        out.chunk("clm ", [&](ByteWriter& w) {
            w.text(k_clm_text_marker);
            w.text(std::to_string(*wav.frame_size));
            w.text(k_clm_text_tail);
        });
    }
    if (wav.unity_note) {
        out.chunk("smpl", [&](ByteWriter& w) {
            w.u32(0);  // manufacturer
            w.u32(0);  // product
            // Only the sample period and unity note are set; all other smpl fields are zero.
            w.u32(sample_period_ns(wav.sample_rate));
            w.u32(*wav.unity_note);
            for (int field = 0; field < 5; ++field) w.u32(0);  // fraction, SMPTE, loops, sampler data
        });
    }
    out.chunk("data", [&](ByteWriter& w) {
        for (std::size_t i = 0; i < frames * channels; ++i) w.f32(wav.samples[i]);
    });
    // The RIFF size counts everything after "RIFF" and the size field itself, that is total size
    // minus 8.
    out.patch_u32(k_riff_size_offset, static_cast<uint32_t>(out.size() - k_chunk_header_size));
    return out.take();
}

std::error_code write_wav(const std::filesystem::path& path, const WavData& wav) {
    const std::vector<uint8_t> bytes = wav_bytes(wav);
    // errno is cleared so a stale value is not reported; if the stream fails without setting
    // errno, io_error is returned instead.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check makes a failed flush show up as an error too.
        file.close();
    }
    if (file) return {};
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

}  // namespace offline
