/*
 * Sets the clock from eight request fields through a replaceable function pointer. SetRequest
 * fills m_fields, DoWork hands them to the current setter, and tests swap that setter with
 * ReplaceClockSetter.
 */
#include "ActionSetSystemTime.h"

#include <cstdint>

namespace {

ActionSetSystemTime::ClockSetter clockSetter = &SetSystemClockUtc;

}  // namespace

ActionSetSystemTime::ActionSetSystemTime(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kSetSystemTime)
{
}

ActionSetSystemTime::ClockSetter ActionSetSystemTime::ReplaceClockSetter(ClockSetter setter)
{
    const ClockSetter previous = clockSetter;
    // Null restores the real clock, so the pointer DoWork calls is never null.
    clockSetter = setter != nullptr ? setter : &SetSystemClockUtc;
    return previous;
}

void ActionSetSystemTime::SetRequest(const MessageData& request)
{
    // Each value is taken as a 16-bit field, as the clock's calendar form has them.
    const auto field = [&request](const char* key, std::uint16_t& target) {
        int value = 0;
        request.GetInt(key, value);
        // Values outside 0..65535 wrap modulo 65536; for example, 70000 becomes 4464.
        target = static_cast<std::uint16_t>(value);
    };
    field("year", m_fields.year);
    field("month", m_fields.month);
    field("dayofweek", m_fields.dayOfWeek);
    field("day", m_fields.day);
    field("hour", m_fields.hour);
    field("minute", m_fields.minute);
    field("second", m_fields.second);
    field("milliseconds", m_fields.milliseconds);
}

void ActionSetSystemTime::DoWork()
{
    SetStatus(clockSetter(m_fields) ? 0 : 1);
}
