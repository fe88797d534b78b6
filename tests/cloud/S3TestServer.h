#pragma once
// A real S3-compatible server (tests/peers/s3server.js) on 127.0.0.1 and a free port,
// started for a test and stopped with it. It checks every request's signature. A test
// plans faults of a bucket writer or a slow server with SetFaults (see s3server.js).
// Start throws when the server cannot start (GoogleTest and Qt Test both use this).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup/AWS3Client.h"
#include "store/FileIo.h"

namespace dersova::testing {

// Keys made fresh for every test run (20 and 40 characters, as S3's): none is built in.
inline std::string RandomKeyText(size_t n) {
  static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device rd;
  std::string s(n, 'A');
  for (auto& c : s) c = chars[rd() % (n == 40 ? 62 : 36)];
  return s;
}
inline const std::string kTestAccessKeyText = "AKIA" + RandomKeyText(16);
inline const std::string kTestSecretText = RandomKeyText(40);
inline const char* const kTestAccessKey = kTestAccessKeyText.c_str();
inline const char* const kTestSecret = kTestSecretText.c_str();

inline std::filesystem::path PeersDir() { return std::filesystem::path(DERSOVA_SOURCE_DIR) / "tests" / "peers"; }

// Runs a command with the test keys in its environment; returns its exit status.
inline int RunPeer(const std::vector<std::string>& args, const std::string& secret = kTestSecret) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("S3_TEST_ACCESS_KEY_ID", kTestAccessKey, 1);
    setenv("S3_TEST_SECRET_ACCESS_KEY", secret.c_str(), 1);
    setenv("NODE_NO_WARNINGS", "1", 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class S3TestServer {
 public:
  // Starts the server with these buckets, its files in dir.
  void Start(const std::filesystem::path& dir, const std::vector<std::string>& buckets) {
    if (!std::filesystem::exists(PeersDir() / "node_modules"))
      throw std::runtime_error("tests/peers/node_modules is missing: run scripts/setup");
    std::filesystem::create_directories(dir);
    // Beside the test's folders, not in them: tests compare what their folders hold.
    faults_ = (std::filesystem::temp_directory_path() /
               ("dersova-s3-faults-" + std::to_string(getpid()) + "-" + std::to_string(++Runs()) + ".json"))
                  .string();
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      setenv("S3_TEST_ACCESS_KEY_ID", kTestAccessKey, 1);
      setenv("S3_TEST_SECRET_ACCESS_KEY", kTestSecret, 1);
      setenv("S3_TEST_FAULTS", faults_.c_str(), 1);
      const std::string script = (PeersDir() / "s3server.js").string();
      std::vector<std::string> args{"node", script, dir.string()};
      args.insert(args.end(), buckets.begin(), buckets.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("node", argv.data());
      _exit(127);
    }
    close(out[1]);
    // "PORT n" once it listens; never wait for ever.
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[64];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (line.rfind("PORT ", 0) != 0) {
      Stop();
      throw std::runtime_error("the S3 test server did not start: " + line);
    }
    port_ = std::stoi(line.substr(5));
  }

  void Stop() {
    std::error_code ec;
    if (!faults_.empty()) std::filesystem::remove(faults_, ec);
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~S3TestServer() { Stop(); }

  // The faults of the following requests, as a JSON object ("{}": none). Replaced whole,
  // so the server never reads half a file.
  void SetFaults(const std::string& json) const {
    WriteFileAtomic(faults_, json);
  }

  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

  S3Settings Settings(const std::string& bucket) const {
    S3Settings s;
    s.Endpoint = Endpoint();
    s.AccessKeyId = kTestAccessKey;
    s.SecretAccessKey = kTestSecret;
    s.Bucket = bucket;
    s.ConnectTimeoutSec = 5;
    s.Pace.StallSec = 10;
    s.Pace.GraceSec = 60;
    return s;
  }

 private:
  static int& Runs() {
    static int n = 0;
    return n;
  }
  pid_t pid_ = -1;
  int port_ = 0;
  std::string faults_;
};

}  // namespace dersova::testing
