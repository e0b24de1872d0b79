/*
 * Runs a program in a forked child and collects its standard output through a pipe. The
 * environment is copied into strings first, and exec gets pointers into them, so the strings must
 * outlive the pointers. The parent reads to end of file before it waits: a child blocked on a full
 * pipe would never exit.
 */
#include "tests/support/ProgramOutput.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("GTEST_TOTAL_SHARDS=") && !v.starts_with("GTEST_SHARD_INDEX=") &&
            !v.starts_with("GTEST_SHARD_STATUS_FILE="))
            env.emplace_back(v);
    }
    return env;
}

std::string ShellQuoted(const std::string& s)
{
    std::string q = "'";
    // A quote ends the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::vector<char*> ExecEnvironment(std::vector<std::string>& env)
{
    std::vector<char*> pointers;
    for (std::string& e : env)
        pointers.push_back(e.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::optional<std::string> ProgramOutput(const std::string& program, const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Built before the fork, so that the child allocates nothing: another thread's heap lock could
    // stay held there.
    std::vector<std::string> env = ChildEnvironment();
    const std::vector<char*> envp = ExecEnvironment(env);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO); // the duplicate is not closed on exec
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent's write end has to close before the loop, or read would never report end of file.
    const int spawned = pid > 0 ? 0 : -1;
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    // A failed exec (status 127) and death by a signal end here too, dropping any text read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace testsupport
