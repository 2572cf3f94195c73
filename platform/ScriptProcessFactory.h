#pragma once

#include <memory>

class ScriptProcess;
class ScriptProcessObserver;

// Makes the process objects for scripts: real child processes unless a test
// installed a factory of its own.
class ScriptProcessFactory {
public:
    virtual ~ScriptProcessFactory() = default;

    // nullptr when no process object could be made.
    virtual std::unique_ptr<ScriptProcess> Create(ScriptProcessObserver& observer) = 0;

    // The factory in use: the one that makes ChildScriptProcess objects unless
    // one was installed.
    static ScriptProcessFactory& Get();
    // Makes factory (not owned; nullptr for the default) the one in use and
    // returns the one that was in use before.
    static ScriptProcessFactory* Install(ScriptProcessFactory* factory);
};

// Puts a factory in place for the lifetime of the object.
class ScopedScriptProcessFactory {
public:
    explicit ScopedScriptProcessFactory(ScriptProcessFactory& factory)
        : m_previous(ScriptProcessFactory::Install(&factory))
    {
    }
    ~ScopedScriptProcessFactory() { ScriptProcessFactory::Install(m_previous); }
    ScopedScriptProcessFactory(const ScopedScriptProcessFactory&) = delete;
    ScopedScriptProcessFactory& operator=(const ScopedScriptProcessFactory&) = delete;

private:
    ScriptProcessFactory* m_previous;
};
