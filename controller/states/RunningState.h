#pragma once

#include "IState.h"
#include "MessageData.h"

#include <memory>

struct MeasureItem;

// Carries out the measurements of the aggregation one at a time: sends the
// request for the next one, and when its response arrives records what it
// produced and sends the next.
class RunningState : public IState {
public:
    explicit RunningState(IController& controller);
    ~RunningState() override;

    int Enter() override { return NextRequest(); }
    int ProcessMessage() override;

    int NextRequest();
    int SendMeasurement(MeasureItem& measure);
    bool CreateMessageData(MeasureItem& measure, MessageData& request);

private:
    bool AddScenario(const MeasureItem& measure, MessageData& request, const wxString& purpose);
    bool SaveControllerState();
    bool SaveResultsFile();
    void AppendScriptLog(const MessageData& response, const MeasureItem* measure);
    void RecordScenario(const MessageData& response, const MeasureItem* measure);
    void StoreSystemInformation(const MessageData& response);
    // The place (after which iteration) of the machine-speed probe due
    // before the measurement (none: the run is over); -1 when none is due.
    int SpeedProbeDue(const MeasureItem* measure) const;
    int SendSpeedProbe(int afterIteration);
    // Keeps the probe's time and goes on with the current measurement.
    int RecordSpeedProbe(const MessageData& response, int status);
    // With a precision target: ends the iterations with the current one once
    // the rating is precise enough.
    void CheckPrecision();

    std::unique_ptr<MessageData> m_request;
    bool m_consecutiveCheckpoints = false;
    int m_probeAfter = 0;
};
