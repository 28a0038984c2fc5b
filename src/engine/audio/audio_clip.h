// Audio clips: the bytes of one sound file (WAV or Ogg Vorbis) with the facts every back-end
// needs (format, channels, rate, length). ProbeClip reads those facts from the file's headers
// without decoding, so a file that is not audio is refused the same way on every back-end, and
// the silent and recording back-ends know when a clip would have played to its end.
// EncodeWav writes 16-bit PCM WAV (the sound generator and tests). Depends on the standard
// library only; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::engine {

enum class ClipFormat { Wav, OggVorbis };

struct ClipInfo {
    ClipFormat format = ClipFormat::Wav;
    int channels = 0;       // 1 mono, 2 stereo, ...
    int sampleRate = 0;     // frames per second
    double duration = 0.0;  // seconds
};

// The clip facts of `bytes`, or nullopt with the reason in `error` ("not a WAV or Ogg file",
// "WAV data chunk missing", ...).
std::optional<ClipInfo> ProbeClip(std::span<const uint8_t> bytes, std::string* error = nullptr);

class AudioClip {
  public:
    AudioClip(std::string path, ClipInfo info, std::vector<uint8_t> bytes)
        : path_(std::move(path)), info_(info), bytes_(std::move(bytes)) {}

    const std::string& Path() const { return path_; }  // resource path it was read from
    const ClipInfo& Info() const { return info_; }
    double Duration() const { return info_.duration; }         // seconds
    std::span<const uint8_t> Bytes() const { return bytes_; }  // the whole file

  private:
    std::string path_;
    ClipInfo info_;
    std::vector<uint8_t> bytes_;
};

// Clips are shared by the items and sources that hold them and freed with the last holder.
using ClipRef = std::shared_ptr<const AudioClip>;

// A 16-bit PCM WAV file of `interleaved` samples (`channels` per frame).
std::vector<uint8_t> EncodeWav(std::span<const int16_t> interleaved, int channels, int sampleRate);

}  // namespace velmora::engine
