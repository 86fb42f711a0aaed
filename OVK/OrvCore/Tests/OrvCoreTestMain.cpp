// Runs every selected test case in a process of its own, so that process-wide state (the
// once-per-process start-up, the failed-assert action, the shared log manager) starts fresh for each
// case. A run that selects a single case (as ctest does), a test listing and the children of death
// tests run in-process.

#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const ORV_CORE_TEST_CHILD_ENV = "ORV_CORE_TEST_IN_PROCESS";

// Starts this executable with args in a child process (in-process mode); stdout goes to output
// when given. Returns whether the child exited with 0.
bool runChild(const std::vector<std::string>& args, std::string* output)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int pipeEnds[2] = {-1, -1};
    if (output && pipe(pipeEnds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0)
    {
        setenv(ORV_CORE_TEST_CHILD_ENV, "1", 1);
        if (output)
        {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    if (output)
    {
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) output->append(buffer, static_cast<size_t>(count));
        close(pipeEnds[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Full names of the test cases that args select, from the child's test listing.
std::vector<std::string> selectedTestNames(std::vector<std::string> args)
{
    args.push_back("--gtest_list_tests");
    std::string listing;
    std::vector<std::string> names;
    if (!runChild(args, &listing)) return names;
    std::string suite;
    size_t pos = 0;
    while (pos < listing.size())
    {
        size_t end = listing.find('\n', pos);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 1;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ' ')
            suite = line;
        else
            names.push_back(suite + line.substr(line.find_first_not_of(' ')));
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    std::vector<std::string> argsWithoutFilter;
    for (const std::string& arg : args)
    {
        if (arg.compare(0, 15, "--gtest_filter=") != 0) argsWithoutFilter.push_back(arg);
    }
    testing::InitGoogleTest(&argc, argv);
    orv::test::OpenGLErrorCheck::install();

    const bool inProcess = std::getenv(ORV_CORE_TEST_CHILD_ENV) || GTEST_FLAG_GET(list_tests) ||
                           !GTEST_FLAG_GET(internal_run_death_test).empty();
    // A filter without patterns (as ctest gives) names one case at most: no listing child needed.
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool oneCase = filter.find_first_of("*?:") == std::string::npos && filter.compare(0, 1, "-") != 0;
    if (inProcess || oneCase) return RUN_ALL_TESTS();

    const std::vector<std::string> names = selectedTestNames(args);
    if (names.size() <= 1) return RUN_ALL_TESTS();

    std::vector<std::string> failed;
    for (const std::string& name : names)
    {
        std::vector<std::string> childArgs = argsWithoutFilter;
        childArgs.push_back("--gtest_filter=" + name);
        if (!runChild(childArgs, nullptr)) failed.push_back(name);
    }
    std::printf("[==========] %zu tests, each in its own process; %zu failed.\n", names.size(), failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
