#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velkor::assistant {

// Decodes the first Opus track of a WebM recording, as a browser's MediaRecorder makes it (the
// segment and its clusters may be of unknown size), to mono 16-bit samples at the recognisers'
// rate; a stereo track is mixed down. Works in memory only.
// Throws BadRequest when the bytes are not WebM with an Opus track or a packet cannot be decoded,
// and an HttpError 413 as soon as the sound runs past `max_samples`.
std::vector<std::int16_t> decode_webm_opus(std::string_view webm, std::size_t max_samples);

}  // namespace velkor::assistant
