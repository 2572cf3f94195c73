/*
 * Tests InternetProbe against loopback ports. IsConnected takes its target from
 * BENCHMARK_PROBE_HOST, which ScopedEnv sets for one scope. SplitHostPort splits that text into a
 * host and a port, with a default port when none is given.
 */
#include "InternetProbe.h"

#include "LoopbackPort.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InternetProbeTest, ReachableProbeSiteCountsAsConnected)
{
    // Constructed with true, the port listens, so a connection to its HostPort succeeds.
    LoopbackPort site(true);
    ScopedEnv probe("BENCHMARK_PROBE_HOST", site.HostPort());
    EXPECT_TRUE(InternetProbe::IsConnected());
}

TEST(InternetProbeTest, ClosedPortOrBadSettingCountsAsNotConnected)
{
    // Bound but not listening: connections are refused.
    LoopbackPort closed(false);
    // Ports 0 and 99999 cannot be connected to, and a blank in the host or an empty host is
    // malformed; each must read as not connected.
    for (const std::string& setting : {closed.HostPort(), std::string("127.0.0.1:0"),
                                       std::string("127.0.0.1:99999"), std::string("bad host:80"),
                                       std::string(":80")}) {
        SCOPED_TRACE(setting);
        ScopedEnv probe("BENCHMARK_PROBE_HOST", setting);
        EXPECT_FALSE(InternetProbe::IsConnected());
    }
}

TEST(InternetProbeTest, SplitsHostAndOptionalPort)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        unsigned short port;
    };
    // Without a port the default passed in, 80, is used, and blanks round the text are dropped. A
    // failed split leaves the host empty and the port at that default.
    const Case cases[] = {
        {"www.example.com", true, "www.example.com", 80},
        {"www.example.com:8080", true, "www.example.com", 8080},
        {" 127.0.0.1:1 ", true, "127.0.0.1", 1},
        {"host:", false, "", 80},
        {"host:65536", false, "", 80},
        {"host:8x", false, "", 80},
        {"host\r\nX: y", false, "", 80},
        {"", false, "", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wxString host;
        unsigned short port = 0;
        EXPECT_EQ(InternetProbe::SplitHostPort(c.text, 80, host, port), c.ok);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

} // namespace
