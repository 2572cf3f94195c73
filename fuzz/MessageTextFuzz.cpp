// The message's text form as a peer sends it: whatever the text, reading it
// gives a message whose text form reads back as the same message, and every
// typed accessor copes with every value.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "MessageData.h"
#include "Xml2Document.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadEveryValueAsEveryType(const MessageData& message)
{
    for (const auto& [key, value] : message.GetValues()) {
        int number = 0;
        long wide = 0;
        double real = 0;
        bool flag = false;
        wxString text;
        message.GetInt(key, number);
        message.GetLong(key, wide);
        message.GetDouble(key, real);
        message.GetBool(key, flag);
        FUZZ_CHECK(message.GetString(key, text) && text == value, "a stored value reads back");
        if (value.length() < 2048) {
            Xml2Document document;
            message.GetXml(key, document);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    MessageData message;
    message.Deserialize(FuzzText(data, size));
    ReadEveryValueAsEveryType(message);

    wxString text;
    message.Serialize(text);
    MessageData again;
    again.Deserialize(text);
    FUZZ_CHECK(again == message, "a message's text form reads back as the same message");
    return 0;
}
