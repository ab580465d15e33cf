#pragma once

namespace vantrel::host {

// COM for the calling thread as a single-threaded apartment, from construction to destruction.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool initialized() const { return initialized_; }

 private:
  bool initialized_;
};

}  // namespace vantrel::host
