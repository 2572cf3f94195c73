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

    std::unique_ptr<MessageData> m_request;
    bool m_consecutiveCheckpoints = false;
};
