// The Windows backend's plain rules, run on every platform: endpoints to outputs, mix formats,
// cue conversion, the camera's documented constants.

#include "windows/virtual_camera_ids.h"
#include "windows/wasapi_logic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

using namespace quorvanta_win;
using namespace quorvanta_win::wasapi;

namespace {

// Four endpoints go in and three outputs come out: the one with an empty id is dropped, while the
// one without a readable name stays, with an empty name. The rest keep their order, so outputs[1]
// is the endpoint ending in {a}.
TEST(WindowsOutputs, EndpointsBecomeOutputsInEnumerationOrder)
{
    const std::vector<EndpointInfo> endpoints{
        {u"{0.0.0.00000000}.{b}", u"Speakers (Realtek)"},
        {u"", u"no id: left out"},
        {u"{0.0.0.00000000}.{a}", std::nullopt}, // a name that is not a wide string
        {u"{0.0.0.00000000}.{B}", u"CABLE Input 😀"},
    };
    struct Case {
        const char *name;
        std::u16string defaultId;
        std::vector<bool> defaults;
    };
    // The first and last ids differ only in the case of one letter, so a comparison that ignored
    // case would flag two outputs in the first two rows. An empty default id must flag none.
    const Case cases[] = {
        {"default found", u"{0.0.0.00000000}.{b}", {true, false, false}},
        {"ids compare case-sensitively", u"{0.0.0.00000000}.{B}", {false, false, true}},
        {"no default endpoint", u"", {false, false, false}},
    };
    for (const Case &c : cases) {
        const auto outputs = outputsFromEndpoints(endpoints, c.defaultId);
        // The size is asserted, not just expected, because the lines below index three elements.
        ASSERT_EQ(outputs.size(), 3u) << c.name;
        EXPECT_EQ(outputs[0].id, "{0.0.0.00000000}.{b}");
        EXPECT_EQ(outputs[0].name, "Speakers (Realtek)");
        EXPECT_EQ(outputs[1].name, "");
        EXPECT_EQ(outputs[2].name, "CABLE Input 😀");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(outputs[i].isDefault, c.defaults[i]) << c.name << " #" << i;
    }
    EXPECT_TRUE(outputsFromEndpoints({}, u"x").empty());
}

// Builds a device format with a consistent frame size: 32 bits and 2 channels give a blockAlign of
// 32 / 8 * 2 = 8 bytes. The last two arguments matter for extensible formats only, where the tag
// says nothing about the samples and the subformat has to.
MixFormat mix(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::uint16_t extraSize = 0, SubFormat subFormat = {})
{
    MixFormat f;
    f.formatTag = tag;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<std::uint16_t>(bits / 8 * channels);
    f.extraSize = extraSize;
    f.subFormat = subFormat;
    return f;
}

TEST(WindowsMixFormat, CaptureSampleKinds)
{
    struct Case {
        const char *name;
        MixFormat format;
        std::optional<SampleKind> kind;
    };
    // A plain tag settles the kind together with the bit depth. An extensible one goes by its
    // subformat, and only when extraSize says that the extension is there: the float subformat
    // with an extraSize of 0 gives nothing. 24-bit PCM and 64-bit float are refused although their
    // tags are known.
    const Case cases[] = {
        {"float 32", mix(kFormatTagFloat, 2, 48000, 32), SampleKind::float32},
        {"extensible float 32", mix(kFormatTagExtensible, 8, 48000, 32, 22, kSubFormatFloat),
         SampleKind::float32},
        {"PCM 16", mix(kFormatTagPcm, 1, 44100, 16), SampleKind::int16},
        {"extensible PCM 32", mix(kFormatTagExtensible, 2, 48000, 32, 22, kSubFormatPcm),
         SampleKind::int32},
        {"PCM 24", mix(kFormatTagPcm, 2, 48000, 24), std::nullopt},
        {"extensible PCM 24", mix(kFormatTagExtensible, 2, 48000, 24, 22, kSubFormatPcm),
         std::nullopt},
        {"float 64", mix(kFormatTagFloat, 2, 48000, 64), std::nullopt},
        {"extensible without its extension",
         mix(kFormatTagExtensible, 2, 48000, 32, 0, kSubFormatFloat), std::nullopt},
        {"extensible of another kind", mix(kFormatTagExtensible, 2, 48000, 16, 22, SubFormat{}),
         std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captureSampleKind(c.format), c.kind) << c.name;
}

// The values in v are interleaved, so {16384, 0} with two channels is a single frame. They are
// copied in the machine's own byte order, which matches WAV data on a little-endian machine.
WavCue pcm16Cue(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t> &v)
{
    WavCue cue;
    cue.format.formatTag = kFormatTagPcm;
    cue.format.channels = channels;
    cue.format.samplesPerSec = rate;
    cue.format.bitsPerSample = 16;
    cue.format.blockAlign = static_cast<std::uint16_t>(2 * channels);
    cue.format.avgBytesPerSec = rate * cue.format.blockAlign;
    cue.data.resize(v.size() * 2);
    std::memcpy(cue.data.data(), v.data(), cue.data.size());
    return cue;
}

// Reads converted bytes back as 32-bit floats. Copying avoids reading floats through a byte
// pointer; a tail shorter than four bytes would be cut off by the division.
std::vector<float> floats(const std::vector<std::uint8_t> &bytes)
{
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// 16-bit samples scale by 32768, so 16384 becomes 0.5 and -32768 becomes -1.0. The chosen values
// have exact binary fractions, which is why the floats can be compared for equality.
TEST(WindowsCueConversion, ChannelsRatesAndSampleFormats)
{
    // Mono to stereo float at the same rate: every channel gets the value.
    auto out = convertCue(pcm16Cue(1, 48000, {16384, -32768}), mix(kFormatTagFloat, 2, 48000, 32));
    ASSERT_TRUE(out);
    EXPECT_EQ(floats(*out), (std::vector<float>{0.5f, 0.5f, -1.0f, -1.0f}));

    // Stereo to a mono device: the mean.
    out = convertCue(pcm16Cue(2, 48000, {16384, 0}), mix(kFormatTagFloat, 1, 48000, 32));
    ASSERT_TRUE(out);
    // (0.5 + 0.0) / 2 = 0.25; adding the channels without halving would give 0.5.
    EXPECT_EQ(floats(*out), (std::vector<float>{0.25f}));

    // Stereo to 5.1: front left and right, the rest silent.
    out = convertCue(pcm16Cue(2, 48000, {16384, -16384}),
                     mix(kFormatTagExtensible, 6, 48000, 32, 22, kSubFormatFloat));
    ASSERT_TRUE(out);
    EXPECT_EQ(floats(*out), (std::vector<float>{0.5f, -0.5f, 0, 0, 0, 0}));

    // 24 kHz to 48 kHz: twice the frames, the new ones halfway between.
    out = convertCue(pcm16Cue(1, 24000, {0, 16384, 0}), mix(kFormatTagFloat, 1, 48000, 32));
    ASSERT_TRUE(out);
    // Three frames become five, not six: a halfway frame needs a neighbour on each side, and the
    // last source frame has none after it.
    EXPECT_EQ(floats(*out), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.25f, 0.0f}));

    // A one-second 22.05 kHz cue at 48 kHz lasts one second, within a frame.
    std::vector<std::int16_t> second(22050, 1000);
    out = convertCue(pcm16Cue(1, 22050, second), mix(kFormatTagFloat, 2, 48000, 32));
    ASSERT_TRUE(out);
    // A stereo float frame takes 8 bytes, so the division gives frames: 22050 * 48000 / 22050 =
    // 48000. The margin of 3 leaves room for rounding at the ends.
    EXPECT_NEAR(static_cast<double>(out->size() / 8), 48000.0, 3.0);

    // To 16-bit PCM, clipped at full scale.
    out = convertCue(pcm16Cue(1, 48000, {-32768, 32767}), mix(kFormatTagPcm, 1, 48000, 16));
    ASSERT_TRUE(out);
    // The low byte comes first: -32768 is 0x8000, stored as 00 80, and 32767 is 0x7FFF, stored as
    // FF 7F. Neither extreme may wrap round to the other sign.
    EXPECT_EQ(*out, (std::vector<std::uint8_t>{0x00, 0x80, 0xFF, 0x7F}));
}

TEST(WindowsCueConversion, SourceSampleFormats)
{
    struct Case {
        const char *name;
        std::uint16_t tag;
        std::uint16_t bits;
        std::vector<std::uint8_t> frame; // one mono frame
        float expected;
    };
    const float half = 0.5f;
    std::vector<std::uint8_t> floatHalf(4);
    std::memcpy(floatHalf.data(), &half, 4);
    // Eight-bit samples are unsigned with silence at 128, so 0xC0 gives (192 - 128) / 128 = 0.5.
    // The wider ones are signed with the low byte first: 0xC00000 is -4194304, and divided by
    // 8388608 that is -0.5; 0x40000000 divided by 2^31 is 0.5.
    const Case cases[] = {
        {"unsigned 8-bit", kFormatTagPcm, 8, {0xC0}, 0.5f},
        {"signed 24-bit", kFormatTagPcm, 24, {0x00, 0x00, 0xC0}, -0.5f},
        {"signed 32-bit", kFormatTagPcm, 32, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {"float 32-bit", kFormatTagFloat, 32, floatHalf, 0.5f},
    };
    for (const Case &c : cases) {
        WavCue cue;
        cue.format.formatTag = c.tag;
        cue.format.channels = 1;
        cue.format.samplesPerSec = 48000;
        cue.format.bitsPerSample = c.bits;
        cue.format.blockAlign = static_cast<std::uint16_t>(c.bits / 8);
        cue.data = c.frame;
        const auto out = convertCue(cue, mix(kFormatTagFloat, 1, 48000, 32));
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(floats(*out), std::vector<float>{c.expected}) << c.name;
    }

    // Formats that cannot be read give nothing rather than noise.
    WavCue odd = pcm16Cue(1, 48000, {1});
    // Only the declared depth changes; the data still holds one 16-bit sample. The refusal
    // therefore has to come from the format.
    odd.format.bitsPerSample = 12;
    EXPECT_FALSE(convertCue(odd, mix(kFormatTagFloat, 2, 48000, 32)));
    WavCue extensible = pcm16Cue(1, 48000, {1});
    extensible.format.formatTag = kFormatTagExtensible; // its extension was dropped on reading
    EXPECT_FALSE(convertCue(extensible, mix(kFormatTagFloat, 2, 48000, 32)));
    // Here the source is readable and the target is not: a 24-bit device format is refused for
    // output, just as captureSampleKind refuses it for capture.
    EXPECT_FALSE(convertCue(pcm16Cue(1, 48000, {1}), mix(kFormatTagPcm, 2, 48000, 24)));
}

// The values are spelled out again as literals, so an accidental edit in the header fails here
// instead of only showing when Windows is asked for the camera.
TEST(WindowsVirtualCamera, DocumentedConstants)
{
    EXPECT_EQ(vcam::kIidVirtualCamera.data1, 0x1C08A864u);
    EXPECT_EQ(vcam::kIidVirtualCamera.data2, 0xEF6C);
    EXPECT_EQ(vcam::kIidVirtualCamera.data3, 0x4C75);
    EXPECT_EQ(vcam::kIidVirtualCamera.data4,
              (std::array<std::uint8_t, 8>{0xAF, 0x59, 0x5F, 0x2D, 0x68, 0xDA, 0x95, 0x63}));
    EXPECT_EQ(vcam::kTypeSoftwareCameraSource, 0);
    EXPECT_EQ(vcam::kLifetimeSession, 0);
    EXPECT_EQ(vcam::kLifetimeSystem, 1);
    EXPECT_EQ(vcam::kAccessCurrentUser, 0);
    EXPECT_EQ(vcam::kAccessAllUsers, 1);
    EXPECT_EQ(vcam::kInvalidRequest, 0xC00D36B2u);
    EXPECT_EQ(vcam::kMediaFoundationVersion, 0x20070u);
    EXPECT_EQ(vcam::kMediaSourceClassId, u"{67C40278-CEAD-4DE1-9F1E-C879DF238642}");

    // Offered only from build 22000 with the camera function present.
    EXPECT_EQ(kVirtualCameraMinimumBuild, 22000u);
    // Both conditions are needed; a false on either side is enough to refuse.
    EXPECT_TRUE(virtualCameraAvailable(true, true));
    EXPECT_FALSE(virtualCameraAvailable(true, false));
    EXPECT_FALSE(virtualCameraAvailable(false, true));
}

} // namespace
