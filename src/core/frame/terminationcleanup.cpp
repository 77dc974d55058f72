#include "frame/terminationcleanup.h"

#include "frame/terminationrequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    int nextToken = 1;
    std::map<int, qint64> processes;
    std::map<int, QString> paths;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

int addProcess(qint64 processId)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const int token = r.nextToken++;
    r.processes.emplace(token, processId);
    return token;
}

int addPath(const QString &path)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const int token = r.nextToken++;
    r.paths.emplace(token, path);
    return token;
}

void remove(int token)
{
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.processes.erase(token);
    r.paths.erase(token);
}

// The program is ended, after the cleanup, as the request would have ended it.
bool cleanUpAndEnd()
{
    runTerminationCleanup();
    return false;
}

} // namespace

void installTerminationCleanup()
{
    installTerminationHandler(&cleanUpAndEnd);
}

EndedOnTermination::EndedOnTermination(qint64 processId)
    : m_token(addProcess(processId))
{
}

EndedOnTermination::~EndedOnTermination()
{
    remove(m_token);
}

RemovedOnTermination::RemovedOnTermination(const QString &path)
    : m_token(addPath(path))
{
}

RemovedOnTermination::~RemovedOnTermination()
{
    remove(m_token);
}

void runTerminationCleanup()
{
    Registry &r = registry();
    // Nothing registers or leaves meanwhile: the main thread, which would,
    // waits at its next guard until the program has ended.
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto &[token, processId] : r.processes) {
        if (processId > 0)
            endProcessNow(processId);
    }
    for (const auto &[token, path] : r.paths) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    r.processes.clear();
    r.paths.clear();
}
