// Runs every selected test case in a process of its own, so that process-wide state (the
// once-per-process start-up, the failed-assert action, the shared log manager) starts fresh for each
// case. A run that selects a single case (as ctest does), a test listing and the children of death
// tests run in-process.
//
// Each case's process is a fork of this one, taken before any test ran: it starts from the state a new
// start of the executable gives, without loading and setting up the executable again. State that must
// differ between cases' processes (temporary folders) is made by a GoogleTest environment, whose set-up
// runs in each of them. Under the sanitizers the symbolizer is set up before the first fork, so a case's
// leak check at exit does not read the executable's symbols again.

#include "Tests/Support/OpenGLErrorCheck.h"
#include "Tests/Support/SoftwareDriverPin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_CORE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_CORE_TEST_SANITIZED 1
#endif
#endif
#ifdef ORV_CORE_TEST_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const char* const ORV_CORE_TEST_CHILD_ENV = "ORV_CORE_TEST_IN_PROCESS";

// Runs body in a forked child process that ends with body's result (through exit, so that leak checks
// and exit handlers run as at the end of any run); the child's stdout goes to output when given.
// Returns whether the child exited with 0.
bool runChild(const std::function<int()>& body, std::string* output)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int pipeEnds[2] = {-1, -1};
    if (output && pipe(pipeEnds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0)
    {
        if (output)
        {
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        return false;
    }
    if (pid == 0)
    {
        // A case that starts this executable again (death tests, a test's own child) runs in-process there.
        setenv(ORV_CORE_TEST_CHILD_ENV, "1", 1);
        if (output)
        {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        const int result = body();
        std::fflush(stdout);
        std::exit(result);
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

// Full names of the test cases that the command line's filter selects, from a child's test listing.
std::vector<std::string> selectedTestNames()
{
    std::string listing;
    std::vector<std::string> names;
    const bool listed = runChild(
        [] {
            GTEST_FLAG_SET(list_tests, true);
            return RUN_ALL_TESTS();
        },
        &listing);
    if (!listed) return names;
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

// Sets up the sanitizers' symbolizer once, for every child to inherit: it reads the symbols of the executable
// and of the sanitizer runtime, whose allocation function is the first frame of every stack the leak check
// matches against its suppressions.
void prepareSymbolizer()
{
#ifdef ORV_CORE_TEST_SANITIZED
    char text[256];
    __sanitizer_symbolize_pc(reinterpret_cast<void*>(&prepareSymbolizer), "%f", text, sizeof(text));
    __sanitizer_symbolize_pc(reinterpret_cast<void*>(&__sanitizer_symbolize_pc), "%f", text, sizeof(text));
#endif
}

} // namespace

int main(int argc, char** argv)
{
    orv::test::keepSoftwareDriverLoaded();
    testing::InitGoogleTest(&argc, argv);
    orv::test::OpenGLErrorCheck::install();

    const bool inProcess = std::getenv(ORV_CORE_TEST_CHILD_ENV) || GTEST_FLAG_GET(list_tests) ||
                           !GTEST_FLAG_GET(internal_run_death_test).empty();
    // A filter without patterns (as ctest gives) names one case at most: no listing child needed.
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool oneCase = filter.find_first_of("*?:") == std::string::npos && filter.compare(0, 1, "-") != 0;
    if (inProcess || oneCase) return RUN_ALL_TESTS();

    prepareSymbolizer();
    const std::vector<std::string> names = selectedTestNames();
    if (names.size() <= 1) return RUN_ALL_TESTS();

    std::vector<std::string> failed;
    for (const std::string& name : names)
    {
        const bool passed = runChild(
            [&name] {
                GTEST_FLAG_SET(filter, name);
                return RUN_ALL_TESTS();
            },
            nullptr);
        if (!passed) failed.push_back(name);
    }
    std::printf("[==========] %zu tests, each in its own process; %zu failed.\n", names.size(), failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
