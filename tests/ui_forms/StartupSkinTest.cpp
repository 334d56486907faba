// The program itself: it creates the skin form at start (a damaged skin file
// is logged and later images are still replaced) and ends cleanly when
// another start asks it to close.

#include "SpineTestSupport.h"

#include "tests/support/Spawn.h"
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using spine_test::BinDir;
using spine_test::ReadFile;
using spine_test::WriteFile;

namespace {

// Runs the real program as child processes on private copies of its files. SetUp builds the
// folders and the environment, Start and Wait keep the list of children still running, and
// TearDown ends those a failed test left behind.
class ProgramWithSkin : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(BinDir() + "/Torvane") || !fs::exists(BinDir() + "/VantorWL.DLL"))
            GTEST_SKIP() << "Torvane and VantorWL.DLL are not built in this configuration";
        for (const char* sub : {"run", "data", "config", "state"})
            fs::create_directories(dir_.Path() / sub);
        // The run folder is also where WaitUntilListening looks for the instance's entry. The
        // offscreen platform lets Qt run without a display.
        env_ = {{"XDG_RUNTIME_DIR", dir_ / "run"},
                {"XDG_DATA_HOME", dir_ / "data"},
                {"XDG_CONFIG_HOME", dir_ / "config"},
                {"VANTORSIM_STATE", dir_ / "state/world.state"},
                {"VANTORSIM_SCENARIO", BinDir() + "/default.scn"},
                {"QT_QPA_PLATFORM", "offscreen"}};
        app_ = dir_ / "app";
        fs::create_directories(app_);
        fs::copy_file(BinDir() + "/Torvane", app_ + "/Torvane");
        fs::copy_file(BinDir() + "/VantorWL.DLL", app_ + "/VantorWL.DLL");
        WriteFile(app_ + "/Torvane.Log", "");
    }

    void TearDown() override {
        // Only children that were not waited for are still listed. Each is killed and then reaped,
        // so none still uses the folder when dir_ is destroyed afterwards.
        for (const pid_t pid : running_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t Start(std::vector<std::string> args = {}) {
        const pid_t pid =
            testsupport::SpawnWithEnvironment(app_ + "/Torvane", std::move(args), env_);
        // Listed at once, so that an assertion failing right after the start still leads to the
        // child's end in TearDown.
        running_.push_back(pid);
        return pid;
    }

    int Wait(pid_t pid) {
        const int status = testsupport::WaitForExit(pid);
        // Once reaped, the number may be given to another process, so it must leave the list
        // before TearDown could kill it.
        std::erase(running_, pid);
        return status;
    }

    // Waits until the instance listens for other instances.
    void WaitUntilListening(pid_t pid) {
        // The closing dot keeps process 12 from matching the entry of process 123.
        const std::string prefix = "Quillon." + std::to_string(pid) + ".";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // With WNOHANG the result is 0 while the child runs. A program that ends early
            // therefore fails the test at once and not after the 60 seconds.
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "instance ended before listening";
            if (fs::exists(dir_.Path() / "run/torvane"))
                for (const auto& entry : fs::directory_iterator(dir_.Path() / "run/torvane"))
                    if (entry.path().filename().string().rfind(prefix, 0) == 0)
                        return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "instance " << pid << " never listened";
    }

    bool LogHas(const std::string& file, const std::string& text) {
        return ReadFile(app_ + "/" + file).find(text) != std::string::npos;
    }

    spine_test::TempDir dir_;
    std::string app_;
    std::map<std::string, std::string> env_;
    std::vector<pid_t> running_;
};

} // namespace

TEST_F(ProgramWithSkin, DamagedSkinFileIsLoggedAndCloseEndsTheProgram) {
    // Starts like a JPEG file but holds no image. The space after \xE0 is needed: the d that
    // follows is a hex digit and would become part of the escape.
    WriteFile(app_ + "/skin/bad.jpg", "\xFF\xD8\xFF\xE0 damaged");
    QImage mark(6, 9, QImage::Format_RGB888);
    mark.fill(Qt::darkBlue);
    // QImage::save creates no folders, so this relies on the skin folder existing since bad.jpg
    // was written.
    ASSERT_TRUE(mark.save(QString::fromStdString(app_ + "/skin/mark.jpg")));
    WriteFile(app_ + "/Torvane.bin", "[Setting]\nRes_Path=skin\n"
                                     "[FormRes_TImage]\nImgMainSurvey=bad.jpg\nImgMark=mark.jpg\n");

    const pid_t first = Start();
    // The second start can only reach an instance that already listens; without this wait it could
    // come too early to close anything.
    WaitUntilListening(first);
    EXPECT_EQ(Wait(Start({"/Close"})), 0);
    EXPECT_EQ(Wait(first), 0);

    // Read after both processes have ended, so the log is complete. The damaged image comes first
    // in the settings, and the line for ImgMark shows that loading went on after it.
    EXPECT_TRUE(LogHas("Torvane.Log", "Exception(TFormRes::FormCreate) ImgMainSurvey from " + app_ +
                                          "/skin/bad.jpg"));
    EXPECT_TRUE(LogHas("Torvane.Log", "TFormRes: ImgMark from " + app_ + "/skin/mark.jpg"));
}
