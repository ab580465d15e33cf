/*
 * Joins COM on construction and leaves only if joining succeeded; SUCCEEDED also counts S_FALSE
 * (already joined), which CoUninitialize must balance too.
 */
#include "windows/com_apartment.h"

#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <windows.h>

namespace vantrel::host {

ComApartment::ComApartment()
    : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
  if (initialized_) CoUninitialize();
}

}  // namespace vantrel::host
