#pragma once

// A test that needs what its own process cannot give runs again, alone, in a process set up
// for it: with a folder that is a file system of a few kilobytes (a disk that fills up), or as
// a user other than the superuser (whom file permissions do not bind). The run the test
// starts calls the same test, where the helper answers that it is there.
//
//   TEST_F(Suite, AFullDisk) {
//       TOLMAR_RERUN_ON_SMALL_DISK(64 * 1024);   // returns, once the run on the disk is over
//       const QString folder = testsupport::SmallDiskFolder();
//       ...
//   }
//
// The small disk is a tmpfs mounted in a mount namespace of the run's own (a user namespace
// too where the tests are not run by the superuser): nothing outside that run sees it, and it
// goes with that run.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

inline constexpr const char* kSmallDiskVariable = "TOLMAR_TEST_SMALL_DISK";
inline constexpr const char* kUnprivilegedVariable = "TOLMAR_TEST_UNPRIVILEGED";

// The folder that is the small disk, in the run made for it; "" elsewhere.
inline QString SmallDiskFolder() { return qEnvironmentVariable(kSmallDiskVariable); }

enum class Rerun { Passed, Failed, Unsupported };

namespace detail {

inline bool WriteText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Runs the current test again in a child process, which first calls setUp (only plain system
// calls: it runs between fork and exec) and then runs this program with the test alone and
// variable=value added to its environment.
template <class SetUp>
Rerun RunAgain(const char* variable, const QByteArray& value, SetUp setUp)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(variable) + "=" + value.toStdString());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string name = ::testing::internal::GetArgvs().front();
    std::string filterArgument = filter;
    char* argv[] = {name.data(), filterArgument.data(), nullptr};

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return Rerun::Unsupported;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (!setUp()) {
            const char no = 'n';
            ssize_t written = ::write(report[1], &no, 1);
            (void)written;
            ::_exit(77);
        }
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(78);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return Rerun::Unsupported;
    }
    char answer = 0;
    const ssize_t said = ::read(report[0], &answer, 1);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (said == 1)
        return Rerun::Unsupported;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Rerun::Passed : Rerun::Failed;
}

} // namespace detail

// Runs the current test again with folder, which must exist and stay, a file system of bytes.
inline Rerun RerunOnSmallDisk(const QString& folder, qint64 bytes)
{
    const QByteArray path = QFile::encodeName(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const std::string uidMap = "0 " + std::to_string(uid) + " 1";
    const std::string gidMap = "0 " + std::to_string(gid) + " 1";
    return detail::RunAgain(kSmallDiskVariable, path, [&] {
        if (uid == 0) {
            if (::unshare(CLONE_NEWNS) != 0)
                return false;
        } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !detail::WriteText("/proc/self/setgroups", "deny") ||
                   !detail::WriteText("/proc/self/uid_map", uidMap) || !detail::WriteText("/proc/self/gid_map", gidMap)) {
            return false;
        }
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    });
}

// Runs the current test again as the user "nobody" when this one is the superuser.
inline Rerun RerunUnprivileged()
{
    constexpr uid_t kNobody = 65534;
    return detail::RunAgain(kUnprivilegedVariable, "1", [] {
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    });
}

} // namespace testsupport

// The test runs on from here in a run of its own in which the folder (a QString naming a folder
// that exists) is a small disk of bytes; the run that calls it returns once that run is over,
// having failed the test when that run failed.
#define TOLMAR_RERUN_ON_SMALL_DISK(folder, bytes)                                                            \
    if (testsupport::SmallDiskFolder().isEmpty()) {                                                          \
        const testsupport::Rerun rerun = testsupport::RerunOnSmallDisk(folder, bytes);                       \
        if (rerun == testsupport::Rerun::Unsupported)                                                        \
            GTEST_SKIP() << "no file system can be mounted here";                                            \
        EXPECT_EQ(rerun, testsupport::Rerun::Passed) << "the run on a small disk failed: its output is above"; \
        return;                                                                                              \
    }

// The test runs on from here as a user whom file permissions bind: in this run where it is not
// the superuser, else in a run of its own as "nobody".
#define TOLMAR_RERUN_UNPRIVILEGED()                                                                     \
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(testsupport::kUnprivilegedVariable)) {           \
        const testsupport::Rerun rerun = testsupport::RerunUnprivileged();                              \
        if (rerun == testsupport::Rerun::Unsupported)                                                   \
            GTEST_SKIP() << "the superuser cannot become another user here";                            \
        EXPECT_EQ(rerun, testsupport::Rerun::Passed) << "the run as nobody failed: its output is above"; \
        return;                                                                                         \
    }
