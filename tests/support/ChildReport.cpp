/*
 * Runs a function in a forked child and returns its bytes to the parent through a pipe, or nothing
 * when the pipe can't be made or the child fails.
 */
#include "support/ChildReport.h"

#include <sys/wait.h>
#include <unistd.h>

QByteArray RunInChild(const std::function<QByteArray()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray report = body();
        // A report written only in part makes the child exit with 1, so the parent discards it.
        const ssize_t written = ::write(fds[1], report.constData(), static_cast<size_t>(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray received;
    char buffer[4096];
    ssize_t n;
    // Drains the pipe before waiting: a child whose report overfills the pipe would otherwise
    // block in write while the parent waits for it.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? received : QByteArray();
}
