// The TCP transport's framing as bytes arrive from a peer, in pieces of any
// size: frames come out whole and in order, each exactly as it was on the
// wire, an over-long announced length is refused before anything waits for
// it, and a frame's text reads as a message.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "MessageData.h"
#include "SocketMessage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The reader's longest frame: small enough that inputs reach the limit.
constexpr std::size_t kMaxLength = 512;

size_t AnnouncedLength(const std::string& buffer)
{
    size_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
    return length;
}

// Takes every whole frame off the buffer; false once the stream is refused.
bool TakeFrames(std::string& buffer)
{
    for (;;) {
        const std::string before = buffer;
        const bool complete = SocketMessage::HasCompleteFrame(buffer);
        wxString text;
        switch (SocketMessage::TakeFrame(buffer, text, kMaxLength)) {
        case SocketMessage::FrameResult::Incomplete:
            FUZZ_CHECK(buffer == before, "an incomplete frame stays in the buffer");
            FUZZ_CHECK(before.size() < 4 || AnnouncedLength(before) + 4 > before.size(),
                       "a frame is incomplete only when bytes are missing");
            return true;
        case SocketMessage::FrameResult::TooLong:
            FUZZ_CHECK(AnnouncedLength(before) > kMaxLength, "only an over-long frame is refused");
            return false;
        case SocketMessage::FrameResult::Complete: {
            FUZZ_CHECK(complete, "a frame taken was announced as complete");
            const size_t length = AnnouncedLength(before);
            FUZZ_CHECK(buffer == before.substr(length + 4), "exactly one frame is taken");
            FUZZ_CHECK(SocketMessage::EncodeFrame(text) == before.substr(0, length + 4),
                       "a frame's text encodes to the bytes it came from");
            MessageData message;
            message.Deserialize(text);
            break;
        }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    FuzzedDataProvider input(data, size);
    std::string buffer;
    while (input.remaining_bytes() > 0) {
        const size_t piece = input.ConsumeIntegralInRange<size_t>(1, 64);
        buffer += input.ConsumeBytesAsString(piece);
        if (!TakeFrames(buffer))
            break;
    }
    return 0;
}
