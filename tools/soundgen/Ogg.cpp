/*
 * Encodes float samples as Ogg Vorbis and decodes such files to 16-bit samples through libvorbis.
 * The encoder builds the whole file in memory, moving sound from analysis blocks to packets to
 * pages, and hands the bytes over for writing only at the end. A build without the library gets
 * versions of the same functions that only report an error, so callers compile either way and can
 * ask OggAvailable first.
 */
#include "soundgen/Ogg.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#ifdef LUMIROSE_SOUNDGEN_OGG
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#endif

namespace soundgen {

#ifdef LUMIROSE_SOUNDGEN_OGG

bool OggAvailable() { return true; }

namespace {

// Copies the page at once, because its pointers refer to memory owned by the stream, which later
// calls reuse.
void Append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::string WriteOgg(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels, int sampleRate,
                     float quality) {
    if (channels <= 0 || sampleRate <= 0) return "bad format for " + file.string();
    vorbis_info info;
    vorbis_info_init(&info);
    // Nothing but info exists yet, so it is all that a refusal has to clean up.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        vorbis_info_clear(&info);
        return "the Vorbis encoder refused " + std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "lumirose_soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same music gives the same file.
    ogg_stream_init(&stream, 0x6c756d69);

    std::vector<unsigned char> bytes;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers end on their own page, so the sound starts on a fresh one.
    while (ogg_stream_flush(&stream, &page) != 0) Append(bytes, page);

    // Whole frames only; leftover samples that do not fill a frame are ignored.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 4096;
    bool eos = false;
    // Feeds the sound in chunks, then makes one more pass with n at 0 to mark the end. 10000
    // frames go in as 4096, 4096, 1808 and 0.
    for (size_t at = 0; !eos;) {
        const size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the sound
        } else {
            // The encoder wants one array per channel, so the interleaved samples are taken apart
            // here. Frame 2 of a stereo sound comes from samples 4 and 5.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = std::clamp(interleaved[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here because the bitrate stage below collects the blocks and
            // hands the packets out.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(bytes, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) {
            // pageout gives out only pages that are full enough, so the last, partly filled one
            // has to be forced out.
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(bytes, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }
    // Released in reverse order of setup; info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);

    return WriteFileAtomically(file, bytes);
}

// If opening fails, audio is left untouched. If damage turns up later, audio holds what was
// decoded up to that point.
bool ReadOgg(const std::filesystem::path& file, PcmAudio& audio, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        error = file.string() + " is not Ogg Vorbis";
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    audio.channels = info ? info->channels : 0;
    audio.sampleRate = info ? static_cast<int>(info->rate) : 0;
    audio.samples.clear();
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total is negative when the length cannot be determined. It only saves reallocations; the
    // loop below finds the real end.
    if (total > 0) audio.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(std::max(1, audio.channels)));
    char buffer[8192];
    int section = 0;
    bool ok = audio.channels > 0;
    while (ok) {
        // Asks for little-endian, 2-byte, signed samples. The result counts bytes, so half of it
        // is the number of samples; 0 means the end and a negative value an error.
        long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            error = file.string() + ": damaged Vorbis data";
            ok = false;
            break;
        }
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        audio.samples.insert(audio.samples.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    // Keeps the more exact message from the loop, which relies on the caller passing in an empty
    // error.
    if (!ok && error.empty()) error = file.string() + ": no channels";
    return ok;
}

#else

bool OggAvailable() { return false; }

// Writes nothing and always returns an error text.
std::string WriteOgg(const std::filesystem::path& file, const std::vector<float>&, int, int, float) {
    return "this build has no Vorbis encoder for " + file.string();
}

bool ReadOgg(const std::filesystem::path& file, PcmAudio&, std::string& error) {
    error = "this build has no Vorbis decoder for " + file.string();
    return false;
}

#endif

}  // namespace soundgen
