// The scripted run of the host program (veldar --script): a user's actions one per line, carried
// out on the real windows, each step waiting until what it acts on is there.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

namespace spr::host {

class HostWindow;

struct ScriptStep {
    int line = 0;
    QStringList words; // the command first
};

// Reads a script: one step a line, words split as a shell does (quotes keep spaces), "#" starts a
// comment line. Throws std::runtime_error naming the line of an unknown or malformed step.
std::vector<ScriptStep> parseScript(const QString& text);

class ScriptRunner : public QObject {
    Q_OBJECT
public:
    // Relative file names of the script are taken in `directory`; what each step did goes to `out`.
    ScriptRunner(HostWindow& window, std::vector<ScriptStep> steps, QString directory, QTextStream& out);

    void start();
    bool finished() const { return finished_; }
    bool succeeded() const { return finished_ && failure_.isEmpty(); }
    const QString& failure() const { return failure_; }
    void setStepTimeout(int ms) { timeoutMs_ = ms; }
    void setStepDelay(int ms) { delayMs_ = ms; }

signals:
    void done(bool ok);

private:
    using Action = std::function<void()>;
    void tick();
    // The action of a step once what it needs is there, nullopt while it is not yet; sets
    // failure_ when the step cannot be carried out at all.
    std::optional<Action> prepare(const ScriptStep& step);
    void fail(const ScriptStep& step, const QString& why);
    void wrapUp();
    void say(const ScriptStep& step, const QString& what);
    QString file(const QString& name) const;
    QString waitingFor() const;

    HostWindow& window_;
    std::vector<ScriptStep> steps_;
    QString directory_;
    QTextStream& out_;
    std::size_t next_ = 0;
    QElapsedTimer waiting_;
    int timeoutMs_ = 30000;
    int delayMs_ = 0;
    bool finished_ = false;
    bool stopping_ = false;
    QString failure_;
};

} // namespace spr::host
