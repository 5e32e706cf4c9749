// Loading the driver: a missing driver library, driver variants lacking functions, and a plain C
// caller. Each case runs in a child process with its own copy of libridgelop.so, because a
// loaded driver stays known to the process by its name.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "PlainCScenario.h"
#include "SimFolder.h"

namespace fs = std::filesystem;

namespace {

using Check = std::function<std::string()>; // "" when every step passed

// Runs `check` in a child process and returns what it reported.
std::string InChild(const Check& check) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    // The pipe carries the child's report to the parent, and the fork gives each case a fresh
    // process. A driver loaded in the child is gone when the child exits, so it cannot reach the
    // next case or the test runner.
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(channel[0]);
        std::string message = check();
        // An empty result from `check` is sent as "ok". This lets the parent tell a passing child
        // apart from a child that crashed before writing anything.
        if (message.empty()) message = "ok";
        const ssize_t written = write(channel[1], message.data(), message.size());
        // _exit skips the static destructors and atexit handlers the child inherited from the test
        // runner. The parent only tests WIFEXITED, not this status value.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // The parent must close its own write end. Otherwise read never sees end of file and the loop
    // below blocks after the child has exited.
    close(channel[1]);
    std::string message;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal, such as a crash inside the loaded library, is reported along
    // with whatever text it wrote before dying.
    if (!WIFEXITED(status)) return "child crashed: " + message;
    // The "ok" marker is turned back into "", so callers can compare against EXPECT_EQ("", ...).
    return message == "ok" ? "" : message;
}

// A folder holding a copy of libridgelop.so and, when given, a driver variant.
class LibraryCopy {
public:
    explicit LibraryCopy(const char* driverDir) {
        // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/ridgelop-copy-XXXXXX";
        const char* made = mkdtemp(pattern);
        dir_ = made ? made : "";
        fs::copy_file(RIDGELOP_LIBRARY, dir_ + "/libridgelop.so");
        // With a null driverDir only the library is copied, leaving no driver file beside it.
        // MissingDriverLibrary relies on that.
        if (driverDir) fs::copy_file(std::string(driverDir) + "/libZEFPUSBi.so", dir_ + "/libZEFPUSBi.so");
    }
    ~LibraryCopy() {
        std::error_code ignored;
        // The error_code overload keeps remove_all from throwing inside a destructor.
        fs::remove_all(dir_, ignored);
    }
    std::string Library() const { return dir_ + "/libridgelop.so"; }
    std::string Driver() const { return dir_ + "/libZEFPUSBi.so"; }

private:
    std::string dir_;
};

// These are entry points resolved by name through dlsym. Any pointer stays null when its symbol is
// absent from the loaded library.
struct Api {
    void* library = nullptr;
    int32_t (*init)(int32_t) = nullptr;
    int32_t (*close)(int32_t) = nullptr;
    int32_t (*finger)(int32_t, uint8_t*, uint8_t*, int32_t) = nullptr;
    int32_t (*version)(int32_t, char*) = nullptr;
    int32_t (*key)(int32_t) = nullptr;
};

Api Load(const std::string& path) {
    Api api;
    // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails dlopen itself
    // rather than a later call. RTLD_LOCAL keeps the copy's symbols out of the global scope.
    api.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // When dlopen fails, every pointer stays null. Callers test only `init`, and dlerror then
    // gives the reason.
    if (!api.library) return api;
    api.init = reinterpret_cast<decltype(api.init)>(dlsym(api.library, "QFPInitDevice"));
    api.close = reinterpret_cast<decltype(api.close)>(dlsym(api.library, "QFPCloseDevice"));
    api.finger = reinterpret_cast<decltype(api.finger)>(dlsym(api.library, "QFPGetFinger"));
    api.version = reinterpret_cast<decltype(api.version)>(dlsym(api.library, "QFPGetVersionInfo"));
    api.key = reinterpret_cast<decltype(api.key)>(dlsym(api.library, "ZFPGetKeyButtonState"));
    return api;
}

// A match returns "", so several checks can be concatenated and only the failures leave text.
std::string Expect(const char* what, int expected, int actual) {
    if (expected == actual) return "";
    return std::string(what) + ": expected " + std::to_string(expected) + ", got " + std::to_string(actual);
}

// Asks the driver copy to fail its next call of `function`; the driver stays loaded for the
// rest of the (child) process so the request is not lost when the library lets it go.
bool FailNext(const std::string& driverPath, const char* function, int code) {
    // Opening an already-loaded path returns the same library and raises its reference count. This
    // handle is never closed, which is what keeps the driver in memory.
    void* driver = dlopen(driverPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto failNext = driver ? reinterpret_cast<void (*)(const char*, int32_t)>(dlsym(driver, "ZEFPUSBiSimFailNext"))
                           : nullptr;
    if (!failNext) return false;
    failNext(function, code);
    return true;
}

class DriverLoadingTest : public ::testing::Test {
protected:
    simtest::SimFolder folder;
};

} // namespace

TEST_F(DriverLoadingTest, MissingDriverLibrary) {
    LibraryCopy copy(nullptr);
    // With no driver library beside the copy, opening is expected to fail with -207.
    EXPECT_EQ("", InChild([&] {
                  Api api = Load(copy.Library());
                  if (!api.init) return std::string("library not loaded: ") + dlerror();
                  return Expect("QFPInitDevice", -207, api.init(0));
              }));
}

TEST_F(DriverLoadingTest, DriverWithoutOpenFunctions) {
    // Each variant gets its own directory copy and its own child. The variant path streamed after
    // the check names which one failed.
    for (const char* variant : {DRIVER_NO_MODE_DIR, DRIVER_NO_INIT_DIR}) {
        LibraryCopy copy(variant);
        EXPECT_EQ("", InChild([&] {
                      Api api = Load(copy.Library());
                      if (!api.init) return std::string("library not loaded");
                      // A driver missing either function is expected to make opening fail with
                      // -208.
                      return Expect("QFPInitDevice", -208, api.init(0));
                  }))
            << variant;
    }
}

TEST_F(DriverLoadingTest, DriverWithOnlyTheOpenFunctions) {
    folder.PutRaw(simtest::StripedRaw());
    LibraryCopy copy(DRIVER_BARE_DIR);
    EXPECT_EQ("", InChild([&] {
                  Api api = Load(copy.Library());
                  if (!api.init) return std::string("library not loaded");
                  const int handle = api.init(0);
                  // A bare driver still opens. Any non-positive result is reported as a failed
                  // open.
                  if (handle <= 0) return Expect("QFPInitDevice", 1, handle);
                  // The 12-byte buffer is preset, so the check below notices any text written
                  // despite the -208 result.
                  char text[12] = "unchanged";
                  std::string failures = Expect("QFPGetVersionInfo", -208, api.version(handle, text));
                  if (std::strcmp(text, "unchanged") != 0) failures += " version text written";
                  failures += Expect("ZFPGetKeyButtonState", -208, api.key(handle));
                  // 92,160 bytes is 320 × 288, one full image. It is filled with 7 to detect any
                  // write.
                  std::uint8_t image[92160];
                  std::memset(image, 7, sizeof image);
                  failures += Expect("QFPGetFinger", -208, api.finger(handle, image, nullptr, 1));
                  if (image[0] != 7) failures += " image written after a failed capture";
                  failures += Expect("QFPCloseDevice", -208, api.close(handle));
                  // The second close gives -202, the code for a handle that is not open. This
                  // shows the first close released the handle even though the driver part failed.
                  failures += Expect("QFPCloseDevice again", -202, api.close(handle));
                  // Without _fpGetLastError a failing driver call gives -208.
                  if (!FailNext(copy.Driver(), "_hdSetModeB", -40)) return failures + " no simulator controls";
                  // The failure is requested on _hdSetModeB, so opening is expected to give -208
                  // rather than the driver's -40.
                  failures += Expect("QFPInitDevice, mode refused", -208, api.init(0));
                  return failures;
              }));
}

TEST_F(DriverLoadingTest, DriverWithoutWindowFunction) {
    folder.PutRaw(simtest::StripedRaw());
    LibraryCopy copy(DRIVER_NO_WINDOW_DIR);
    EXPECT_EQ("", InChild([&] {
                  Api api = Load(copy.Library());
                  if (!api.init) return std::string("library not loaded");
                  const int handle = api.init(0);
                  if (handle <= 0) return Expect("QFPInitDevice", 1, handle);
                  // Null buffers are harmless here because the capture is expected to fail with
                  // -208 before anything is written.
                  std::string failures = Expect("QFPGetFinger", -208, api.finger(handle, nullptr, nullptr, 1));
                  // The close still succeeds with this variant.
                  failures += Expect("QFPCloseDevice", 0, api.close(handle));
                  return failures;
              }));
}

TEST_F(DriverLoadingTest, PlainCCallerThroughDlopen) {
    folder.PutRaw(simtest::StripedRaw());
    folder.PutKey("150");
    EXPECT_EQ("", InChild([&] {
                  // Only this case uses the original library path, yet it still runs in a child so
                  // nothing it loads reaches the runner.
                  const char* failure = RunPlainCScenario(RIDGELOP_LIBRARY, 2);
                  return std::string(failure ? failure : "");
              }));
}
