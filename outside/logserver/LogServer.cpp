#include "LogServer.h"

#include "LogProtocol.h"
#include "LoggerAccessKey.h"

#include <cstdio>
#include <cstring>

LogServer::LogServer() : m_key(LoggerAccessKey()), m_store(kMaxStoredBytes), m_listener(m_store) {}

LogServer::~LogServer()
{
    m_listener.Stop();
    explicit_bzero(m_key.data(), m_key.size());
}

void LogServer::Start()
{
    std::string error;
    if (!m_listener.Start(error))
        std::fprintf(stderr, "liblogserver: scripts cannot log: %s\n", error.c_str());
}

bool LogServer::Accepts(const char* key) const
{
    if (key == nullptr || m_key.empty())
        return false;
    const std::size_t length = std::strlen(key);
    if (length != m_key.size())
        return false;
    // Compare every character, so the time taken does not tell how much of
    // a wrong key was right.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(key[i] ^ m_key[i]);
    return difference == 0;
}
