// volutra-render in a child process while something goes wrong around its
// save: a file-size limit, a signal while the temporary file is being
// flushed, a pipe nobody reads or whose reader leaves early.
#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>
#include <sys/stat.h>

#include "tests/support/program_run.h"
#include "expected_messages.h"

namespace fs = std::filesystem;
using namespace program_run;

namespace {

const std::string kOld = "earlier picture";

class SignalsAndPipes : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("volutra-sig-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "logs");
        fs::create_directories(dir_ / "work");
        std::ofstream(dir_ / "work/out.bmp") << kOld;
        std::ofstream(dir_ / "work/keep.csv") << kOld;
    }
    void TearDown() override { fs::remove_all(dir_); }

    Options options() const
    {
        Options o;
        o.folder = (dir_ / "work").string();
        o.errorOutput = (dir_ / "logs/stderr").string();
        o.environment = {"LC_ALL=C.UTF-8"};  // the system's reasons in English
        if (o.output.empty() && o.outputFd < 0)
            o.output = (dir_ / "logs/stdout").string();
        return o;
    }
    std::string standardError() const { return readFile((dir_ / "logs/stderr").string()); }
    std::string work(const char* name) const { return readFile((dir_ / "work" / name).string()); }
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / "work"))
            if (e.path().filename().string().starts_with(".volutra-"))
                names.push_back(e.path().filename().string());
        return names;
    }
    fs::path dir_;
};

std::vector<std::string> render(std::vector<std::string> args)
{
    args.insert(args.begin(), VOLUTRA_RENDER);
    return args;
}

}  // namespace

TEST_F(SignalsAndPipes, FileSizeLimitIsAWriteErrorNotADeath)
{
    for (const auto& args : {render({"out.bmp"}), render({"--dots", "keep.csv", "out.bmp"})}) {
        Options o = options();
        o.fileSizeLimit = 4096;  // as `ulimit -f 4`
        const int status = wait(start(args, o));
        EXPECT_EQ("exit 1", describe(status));
        EXPECT_EQ(expected::kWriteError + ". (File too large)\n", standardError());
        EXPECT_EQ(kOld, work("out.bmp"));
        EXPECT_EQ(kOld, work("keep.csv"));
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

// Stopped while it flushes the dot list, with the picture's temporary file
// made too, the program gets the signal and must remove both files before
// it dies of it, as that signal kills (a core-dumping one too: its status
// still names it). Every signal whose default ends a process and that can
// be caught: the quiet ones, the core-dumping ones (the faults among them,
// here sent by kill), every real-time one. A signal ignored from the start
// (nohup) stays ignored.
TEST_F(SignalsAndPipes, SignalDuringTheSaveRemovesTheTemporaryFiles)
{
    struct Row {
        int sig;
        bool ignoredAtStart = false;
        std::vector<std::string> args = render({"--dots", "keep.csv", "out.bmp"});
        std::size_t temporaryFiles = 2;  // at the first fsync
    };
    std::vector<Row> rows = {
        {.sig = SIGINT},  {.sig = SIGTERM}, {.sig = SIGHUP},    {.sig = SIGQUIT}, {.sig = SIGUSR1},
        {.sig = SIGUSR2}, {.sig = SIGALRM}, {.sig = SIGVTALRM}, {.sig = SIGPROF}, {.sig = SIGXCPU},
        {.sig = SIGPOLL}, {.sig = SIGPWR},  {.sig = SIGSTKFLT}, {.sig = SIGABRT}, {.sig = SIGSEGV},
        {.sig = SIGBUS},  {.sig = SIGILL},  {.sig = SIGFPE},    {.sig = SIGTRAP}, {.sig = SIGSYS},
        {.sig = SIGTERM, .args = render({"out.bmp"}), .temporaryFiles = 1},
        {.sig = SIGHUP, .ignoredAtStart = true},
        {.sig = SIGQUIT, .ignoredAtStart = true},
        {.sig = SIGUSR1, .ignoredAtStart = true},
        {.sig = SIGRTMIN + 3, .ignoredAtStart = true},
    };
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        rows.push_back({.sig = sig});
    // The sanitizers' own handlers would report a fault and exit; here the
    // program's is the one to see.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noFaultHandlers = "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
                                        ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(::strsignal(row.sig)) + (row.ignoredAtStart ? ", ignored at start" : ""));
        SetUp();
        Options o = options();
        o.traced = true;
        o.environment.push_back(noFaultHandlers);
        if (row.ignoredAtStart)
            o.ignored = {row.sig};
        const Child child = start(row.args, o);
        if (!stopAtFirstFsync(child)) {
            wait(child);
            GTEST_SKIP() << "cannot stop the program at its fsync (ptrace not allowed here)";
        }
        EXPECT_EQ(row.temporaryFiles, temporaryFiles().size()) << "stopped mid-save";
        signalAndRelease(child, row.sig);
        const int status = wait(child);
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
        if (row.ignoredAtStart) {
            EXPECT_EQ("exit 0", describe(status));
            EXPECT_EQ(750054u, work("out.bmp").size());
            continue;
        }
        EXPECT_EQ(std::string("killed by ") + ::strsignal(row.sig), describe(status));
        EXPECT_EQ(kOld, work("out.bmp"));
        EXPECT_EQ(kOld, work("keep.csv"));
    }
}

// The reader has the pipe open and never reads: the save gives up after a
// few seconds without progress (no reason from the system to add).
TEST_F(SignalsAndPipes, PipeNobodyReadsIsAWriteErrorAfterAWhile)
{
    const fs::path fifo = dir_ / "work/pipe.bmp";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the child must not hold it
    ASSERT_GE(reader, 0);
    const int status = wait(start(render({"pipe.bmp"}), options()));
    ::close(reader);
    EXPECT_EQ("exit 1", describe(status));
    EXPECT_EQ(expected::kWriteError + ".\n", standardError());
}

// `volutra-render - | sleep 20`: standard output is a pipe whose reader
// never reads, blocking or not. The picture fails after the same while as
// a FIFO's, and so does a dot list.
TEST_F(SignalsAndPipes, StandardOutputNobodyReadsIsAWriteErrorAfterAWhile)
{
    const std::pair<std::vector<std::string>, bool> rows[] = {
        {render({"-"}), false},
        {render({"--density", "1000", "--dots", "-", "out.bmp"}), true},
    };
    for (const auto& [args, nonBlocking] : rows) {
        SCOPED_TRACE(args[1] + (nonBlocking ? ", non-blocking" : ""));
        int pipeFds[2];
        ASSERT_EQ(0, ::pipe2(pipeFds, O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0)));
        Options o = options();
        o.output.clear();
        o.outputFd = pipeFds[1];
        const Child child = start(args, o);
        ::close(pipeFds[1]);
        const int status = wait(child);
        ::close(pipeFds[0]);  // held open, unread, until the program gave up
        EXPECT_EQ("exit 1", describe(status));
        EXPECT_EQ(expected::kWriteError + ".\n", standardError());
        EXPECT_EQ(kOld, work("out.bmp"));
    }
}

// Waits for the first bytes on `reader`, reads some and closes it.
void readSomeThenLeave(int reader)
{
    pollfd p{reader, POLLIN, 0};
    ::poll(&p, 1, -1);  // a writer has sent something
    char buffer[4096];
    (void)::read(reader, buffer, sizeof buffer);
    ::close(reader);
}

TEST_F(SignalsAndPipes, PictureReaderLeavingEarlyIsAWriteError)
{
    const fs::path fifo = dir_ / "work/pipe.bmp";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the child must not hold it
    ASSERT_GE(reader, 0);
    const Child child = start(render({"pipe.bmp"}), options());
    readSomeThenLeave(reader);
    EXPECT_EQ("exit 1", describe(wait(child)));
    EXPECT_EQ(expected::kWriteError + ". (Broken pipe)\n", standardError());
}

// `volutra-render --dots - out.bmp | head`: the list ends where its reader
// left, quietly, and the picture is still saved (exit 0).
TEST_F(SignalsAndPipes, DotListReaderLeavingEarlyEndsTheListQuietly)
{
    int pipeFds[2];
    ASSERT_EQ(0, ::pipe2(pipeFds, O_CLOEXEC));  // the child holds the write end only
    Options o = options();
    o.output.clear();
    o.outputFd = pipeFds[1];
    const Child child = start(render({"--density", "1000", "--dots", "-", "out.bmp"}), o);
    ::close(pipeFds[1]);
    readSomeThenLeave(pipeFds[0]);
    EXPECT_EQ("exit 0", describe(wait(child)));
    EXPECT_EQ("", standardError());
    EXPECT_EQ(750054u, work("out.bmp").size());
}

// Through a dangling link, the file it names appears only when the picture
// is committed: held at its fsync the program has made nothing there, and
// a file another save puts there meanwhile survives a signal (the program
// never takes it for its own).
TEST_F(SignalsAndPipes, DanglingLinkTargetAppearsOnlyAtTheCommit)
{
    fs::create_symlink("made.bmp", dir_ / "work/link.bmp");
    for (const int sig : {0, SIGTERM}) {
        SCOPED_TRACE(sig);
        fs::remove(dir_ / "work/made.bmp");
        Options o = options();
        o.traced = true;
        const Child child = start(render({"link.bmp"}), o);
        if (!stopAtFirstFsync(child)) {
            wait(child);
            GTEST_SKIP() << "cannot stop the program at its fsync (ptrace not allowed here)";
        }
        EXPECT_FALSE(fs::exists(dir_ / "work/made.bmp")) << "made before the commit";
        if (sig != 0)
            std::ofstream(dir_ / "work/made.bmp") << "another save's picture";
        signalAndRelease(child, sig);
        const int status = wait(child);
        EXPECT_EQ(sig == 0 ? "exit 0" : std::string("killed by ") + ::strsignal(sig), describe(status));
        EXPECT_EQ(sig == 0 ? 750054u : 22u, work("made.bmp").size());
        EXPECT_TRUE(fs::is_symlink(dir_ / "work/link.bmp"));
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
}

// The list and the picture are committed one after the other. Held at the
// picture's flush (the second fsync), a file put under the picture's new
// name makes its renaming impossible: that is found before the list is
// committed, so both outputs stay as they were. SIGKILL between the two
// renamings (at the folder's flush after the first, the third fsync)
// leaves the list new, the picture old and the picture's temporary file
// beside it, as the README says.
TEST_F(SignalsAndPipes, APairIsNeverTornButBySigkill)
{
    {
        SCOPED_TRACE("the picture's new name taken meanwhile");
        Options o = options();
        o.traced = true;
        const Child child = start(render({"--dots", "keep.csv", "new.bmp"}), o);
        if (!stopAtFsync(child, 2)) {
            wait(child);
            GTEST_SKIP() << "cannot stop the program at its fsync (ptrace not allowed here)";
        }
        std::ofstream(dir_ / "work/new.bmp") << "another save's picture";
        signalAndRelease(child, 0);
        EXPECT_EQ("exit 1", describe(wait(child)));
        EXPECT_EQ(expected::cannotCreate("new.bmp") + ". (File exists)\n", standardError());
        EXPECT_EQ(kOld, work("keep.csv"));
        EXPECT_EQ("another save's picture", work("new.bmp"));
        EXPECT_EQ(std::vector<std::string>{}, temporaryFiles());
    }
    {
        SCOPED_TRACE("SIGKILL between the renamings");
        Options o = options();
        o.traced = true;
        const Child child = start(render({"--dots", "keep.csv", "out.bmp"}), o);
        ASSERT_TRUE(stopAtFsync(child, 3));
        signalAndRelease(child, SIGKILL);
        EXPECT_EQ("killed by Killed", describe(wait(child)));
        EXPECT_TRUE(work("keep.csv").starts_with("n,x,y\n0,250,250\n"));
        EXPECT_EQ(kOld, work("out.bmp"));
        ASSERT_EQ(1u, temporaryFiles().size());
        EXPECT_EQ(750054u, work(temporaryFiles()[0].c_str()).size()) << "the picture, whole, under a hidden name";
    }
}
