/*
 * Passes each libserialport read, write and input-waiting call straight through, so C++ code can
 * receive a byte count or a negative error code as a plain int.
 */
#include "features/serial_connection/libserialport_counts.h"

int vantrel_sp_blocking_read(struct sp_port* port, void* buffer, size_t count,
                             unsigned int timeoutMs) {
  /* The blocking calls wait up to `timeoutMs` for the transfer; the non-blocking ones transfer
     only what is possible at once. */
  return sp_blocking_read(port, buffer, count, timeoutMs);
}

int vantrel_sp_blocking_write(struct sp_port* port, const void* buffer, size_t count,
                              unsigned int timeoutMs) {
  return sp_blocking_write(port, buffer, count, timeoutMs);
}

int vantrel_sp_nonblocking_read(struct sp_port* port, void* buffer, size_t count) {
  return sp_nonblocking_read(port, buffer, count);
}

int vantrel_sp_nonblocking_write(struct sp_port* port, const void* buffer, size_t count) {
  return sp_nonblocking_write(port, buffer, count);
}

/* Bytes already received and not yet read, or a negative error code. */
int vantrel_sp_input_waiting(struct sp_port* port) {
  return sp_input_waiting(port);
}
