#pragma once
// The Debian minisign tool, so tests make key pairs and signatures with an implementation other
// than the one under test. Arguments go as a vector: no shell.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace kestrova::testing {

// Runs a program from PATH with stdin and stdout on /dev/null; its exit status (-1 if it did
// not start or ended by a signal).
inline int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct MinisignKey {
  std::filesystem::path public_file;
  std::filesystem::path secret_file;
  std::string public_line;  // the Base64 line a build setting holds
};

// A new key pair without a password, in `dir`.
inline MinisignKey make_minisign_key(const std::filesystem::path& dir, const std::string& name = "key") {
  MinisignKey key{dir / (name + ".pub"), dir / (name + ".key"), {}};
  if (run_program({"minisign", "-G", "-W", "-f", "-p", key.public_file, "-s", key.secret_file}) != 0) {
    throw std::runtime_error("minisign -G failed: is the Debian package minisign installed?");
  }
  std::ifstream in(key.public_file);
  std::getline(in, key.public_line);  // untrusted comment
  std::getline(in, key.public_line);
  return key;
}

inline void minisign_sign(const MinisignKey& key, const std::filesystem::path& file,
                          const std::filesystem::path& signature, const std::string& trusted_comment = "release") {
  if (run_program({"minisign", "-S", "-W", "-s", key.secret_file, "-m", file, "-x", signature, "-t",
                   trusted_comment}) != 0) {
    throw std::runtime_error("minisign -S failed");
  }
}

inline bool minisign_verifies(const std::filesystem::path& public_file, const std::filesystem::path& file,
                              const std::filesystem::path& signature) {
  return run_program({"minisign", "-V", "-q", "-p", public_file, "-m", file, "-x", signature}) == 0;
}

}  // namespace kestrova::testing
