// The window's save when something goes wrong around it: a file-size limit,
// a signal while the temporary file is flushed, a pipe nobody reads or
// whose reader leaves early. The window runs in a child process (this
// program started again with --save-child, under the offscreen platform),
// set up as the program sets itself up, and clicks "save image".
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>

#include "tests/support/planted_names.h"
#include "tests/support/program_run.h"
#include "tests/support/save_files.h"
#include "tests/support/scratch_folder.h"
#include "expected_box_texts.h"
#include "spiral/save/save_signals.h"
#include "test_application.h"
#include "tform1.h"

namespace fs = std::filesystem;
using namespace program_run;

namespace {

const std::string kOld = "earlier picture";

// The child: saves to `name` (argv[2]) and prints each error box's text.
// Given a count (argv[3]), it saves that many times, removing each picture
// it made before the next save, and prints how many saves were refused.
int saveChild(int argc, char* argv[])
{
    spiral::setUpSaveSignals();  // as window/main.cpp does
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));
    TForm1 Form1;
    Form1.Edit5->setText(QString::fromLocal8Bit(argv[2]));
    if (argc == 4) {
        for (int i = std::atoi(argv[3]); i > 0; --i) {
            Form1.Button3->click();
            struct stat st {};
            if (::lstat(argv[2], &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(argv[2]);
        }
        std::printf("%zu refused\n", app.boxes.size());
        return 0;
    }
    Form1.Button3->click();
    for (const ShownBox& box : app.boxes)
        std::printf("%s\n", box.text.toStdString().c_str());
    return 0;
}

}  // namespace

class WindowSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveFailsWithoutKillingTheWindow_data();
    void saveFailsWithoutKillingTheWindow();
    void signalDuringTheSaveRemovesTheTemporaryFile_data();
    void signalDuringTheSaveRemovesTheTemporaryFile();
    void nameFlippedToALinkNeverRedirectsTheSave_data();
    void nameFlippedToALinkNeverRedirectsTheSave();

private:
    Options options() const;
    std::vector<std::string> temporaryFiles() const;
    fs::path dir_;
};

void WindowSaveTest::init()
{
    dir_ = freshScratchFolder("window-save");
    fs::create_directories(dir_ / "work");
    std::ofstream(dir_ / "work/out.bmp") << kOld;
}

void WindowSaveTest::cleanup()
{
    fs::remove_all(dir_);
}

Options WindowSaveTest::options() const
{
    Options o;
    o.folder = (dir_ / "work").string();
    o.output = (dir_ / "stdout").string();
    o.environment = {"QT_QPA_PLATFORM=offscreen"};
    return o;
}

std::vector<std::string> WindowSaveTest::temporaryFiles() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "work"))
        if (e.path().filename().string().starts_with(".volutra-"))
            names.push_back(e.path().filename().string());
    return names;
}

void WindowSaveTest::saveFailsWithoutKillingTheWindow_data()
{
    QTest::addColumn<QString>("target");  // "file", "pipe nobody reads", "pipe left early"
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("box");
    QTest::newRow("file-size limit") << "file" << qint64(4096) << expected_box::writeError();
    QTest::newRow("pipe nobody reads") << "pipe nobody reads" << qint64(-1) << expected_box::writeError();
    QTest::newRow("pipe left early") << "pipe left early" << qint64(-1) << expected_box::writeError();
    QTest::newRow("nothing wrong") << "file" << qint64(-1) << "";
}

void WindowSaveTest::saveFailsWithoutKillingTheWindow()
{
    QFETCH(QString, target);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, box);

    Options o = options();
    if (fileSizeLimit >= 0)
        o.fileSizeLimit = static_cast<rlim_t>(fileSizeLimit);
    std::string name = "out.bmp";
    int reader = -1;
    if (target != "file") {
        name = "pipe.bmp";
        QCOMPARE(::mkfifo((dir_ / "work/pipe.bmp").c_str(), 0600), 0);
        reader = ::open((dir_ / "work/pipe.bmp").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
    }
    const Child child = start({QCoreApplication::applicationFilePath().toStdString(), "--save-child", name}, o);
    if (target == "pipe left early") {
        pollfd p{reader, POLLIN, 0};
        ::poll(&p, 1, -1);
        char buffer[4096];
        (void)::read(reader, buffer, sizeof buffer);
        ::close(reader);
    }
    const int status = wait(child);
    if (target == "pipe nobody reads")
        ::close(reader);  // held open, unread, until the window gave up

    QCOMPARE(QString::fromStdString(describe(status)), QStringLiteral("exit 0"));
    QCOMPARE(QString::fromStdString(readFile((dir_ / "stdout").string())), box.isEmpty() ? box : box + "\n");
    if (target == "file" && !box.isEmpty())
        QCOMPARE(readFile((dir_ / "work/out.bmp").string()), kOld);
    if (box.isEmpty())
        QCOMPARE(readFile((dir_ / "work/out.bmp").string()).size(), size_t(750054));
    QCOMPARE(temporaryFiles(), std::vector<std::string>{});
}

void WindowSaveTest::signalDuringTheSaveRemovesTheTemporaryFile_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
    QTest::newRow("SIGSEGV sent by kill") << int(SIGSEGV);
    QTest::newRow("SIGABRT sent by kill") << int(SIGABRT);
    QTest::newRow("SIGRTMIN") << int(SIGRTMIN);
    QTest::newRow("SIGRTMAX") << int(SIGRTMAX);
}

void WindowSaveTest::signalDuringTheSaveRemovesTheTemporaryFile()
{
    QFETCH(int, sig);
    Options o = options();
    o.traced = true;
    // The sanitizers' own handlers would report a fault and exit; here the
    // program's is the one to see.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    o.environment.push_back("ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") +
                            ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    const Child child =
        start({QCoreApplication::applicationFilePath().toStdString(), "--save-child", "out.bmp"}, o);
    if (!stopAtFirstFsync(child)) {
        wait(child);
        QSKIP("cannot stop the program at its fsync (ptrace not allowed here)");
    }
    QCOMPARE(temporaryFiles().size(), size_t(1));  // stopped mid-save
    signalAndRelease(child, sig);
    QCOMPARE(QString::fromStdString(describe(wait(child))),
             QString::fromStdString(std::string("killed by ") + ::strsignal(sig)));
    QCOMPARE(readFile((dir_ / "work/out.bmp").string()), kOld);
    QCOMPARE(temporaryFiles(), std::vector<std::string>{});
}

void WindowSaveTest::nameFlippedToALinkNeverRedirectsTheSave_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("root saves") << true;
    QTest::newRow("a user saves") << false;
}

// Another user flips a name in a shared sticky folder between nothing and
// a link to the saver's file while the window saves to it, again and
// again: the saver's file never changes.
void WindowSaveTest::nameFlippedToALinkNeverRedirectsTheSave()
{
    QFETCH(bool, asRoot);
    if (::geteuid() != 0)
        QSKIP("needs root, to flip the name as another user");
    using namespace save_files;
    using testing_child::kOther;
    using testing_child::kOtherGroup;
    ::chmod(dir_.c_str(), 0755);
    folder(dir_ / "home", 0755, asRoot ? 0 : kOther, asRoot ? 0 : kOtherGroup);
    make(dir_ / "home/victim.bmp", kOld, 0644, asRoot ? 0 : kOther, asRoot ? 0 : kOtherGroup);
    folder(dir_ / "shared", 01777);
    const fs::path name = dir_ / "shared/p.bmp";
    Options o = options();
    if (!asRoot)
        o.user = {{kOther, kOtherGroup}};
    int status = 0;
    {
        planted_names::LinkFlipper flipper(name, dir_ / "home/victim.bmp");
        status = wait(start({QCoreApplication::applicationFilePath().toStdString(), "--save-child", name.string(),
                             "300"},
                            o));
    }
    std::printf("%s", readFile((dir_ / "stdout").string()).c_str());
    QCOMPARE(QString::fromStdString(describe(status)), QStringLiteral("exit 0"));
    QCOMPARE(readFile((dir_ / "home/victim.bmp").string()), kOld);
    QCOMPARE(strayFiles(dir_), std::vector<std::string>{});
}

int main(int argc, char* argv[])
{
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--save-child")
        return saveChild(argc, argv);
    QCoreApplication app(argc, argv);
    WindowSaveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "save_test.moc"
