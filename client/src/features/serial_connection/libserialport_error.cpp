/*
 * Builds a SerialPortError from libserialport's last error message and code, freeing the library's
 * message once copied.
 */
#include "features/serial_connection/libserialport_error.h"

#include <libserialport.h>

#include <string>

namespace vantrel {

SerialPortError lastLibserialportError() {
  std::string message;
  if (char* text = sp_last_error_message()) {
    message = text;
    sp_free_error_message(text);
  }
  return SerialPortError(message, sp_last_error_code());
}

}  // namespace vantrel
