// Requests to the harness as a controller sends them: the action the request
// names is made and reads the request, and answers before it ran. Nothing is
// carried out, except the clock action against a clock that only records;
// that one must refuse a time that does not exist and pass on exactly the
// time the request named.
#include "FuzzCheck.h"
#include "FuzzEnvironment.h"

#include "Action.h"
#include "ActionFactory.h"
#include "MessageData.h"
#include "MessageIds.h"
#include "SystemClock.h"
#include "actions/ActionSetSystemTime.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <wx/event.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace {

// The request ids that have actions: 0x1001 .. 0x1020.
constexpr int kFirstRequest = 0x1001;
constexpr int kLastRequest = 0x1020;

// Stands in for the real clock: checks what would have been set.
bool RecordingClock(const SystemTimeFields& fields)
{
    timespec time{};
    if (!SystemTimeToTimespec(fields, time))
        return false;
    tm calendar{};
    FUZZ_CHECK(gmtime_r(&time.tv_sec, &calendar) != nullptr, "a valid time is a calendar time");
    FUZZ_CHECK(calendar.tm_year + 1900 == fields.year && calendar.tm_mon + 1 == fields.month &&
                   calendar.tm_mday == fields.day && calendar.tm_hour == fields.hour &&
                   calendar.tm_min == fields.minute && calendar.tm_sec == fields.second,
               "the clock is set to the time the request named");
    FUZZ_CHECK(time.tv_nsec == static_cast<long>(fields.milliseconds) * 1000000L, "the milliseconds are kept");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment::Get();
    static const ActionSetSystemTime::ClockSetter realClock = ActionSetSystemTime::ReplaceClockSetter(RecordingClock);
    (void)realClock;

    FuzzedDataProvider input(data, size);
    const int requestId = input.ConsumeIntegralInRange(kFirstRequest, kLastRequest);
    const bool debug = input.ConsumeBool();
    MessageData request;
    request.Deserialize(FuzzText(input.ConsumeRemainingBytesAsString()));
    request.SetId(requestId);

    wxEvtHandler handler;
    std::unique_ptr<Action> action = ActionFactory::Create(request, &handler, 0, debug);
    if (!action)
        return 0;
    MessageData response;
    action->GetResponse(response);
    if (requestId == MessageIds::kSetSystemTime)
        static_cast<ActionSetSystemTime&>(*action).DoWork();
    return 0;
}
