// The updater's error classes. Every broken rule raises EPatchError with its exact text;
// the subclasses let the run tell network trouble and a missing publication apart.
// Failures of system calls arrive as plat::FsError or EOSError with the system's message.
#pragma once
#include <stdexcept>
#include <string>

namespace emlaunch {

class EPatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EPatchNetwork : public EPatchError {
 public:
  using EPatchError::EPatchError;
};

class EPatchNoManifest : public EPatchError {
 public:
  using EPatchError::EPatchError;
};

// A download thread failed on the network; carries that thread's message.
class EPatchTransferInterrupted : public EPatchNetwork {
 public:
  using EPatchNetwork::EPatchNetwork;
};

// The silent abort: a cancel, never shown as an error.
class EAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system service failed outside the file layer; carries the system's message.
class EOSError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace emlaunch
