#pragma once

#include <libserialport.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// libserialport returns byte counts through its `enum sp_return`, whose enumerators are only the
// error codes, and a C++ enumeration value outside their range is undefined behaviour. These
// wrappers are compiled as C, where an enumeration is an int, and hand the same result over as
// an int: the byte count, or a negative SP_ERR_* code.
int vantrel_sp_blocking_read(struct sp_port* port, void* buffer, size_t count,
                             unsigned int timeoutMs);
int vantrel_sp_blocking_write(struct sp_port* port, const void* buffer, size_t count,
                              unsigned int timeoutMs);
int vantrel_sp_nonblocking_read(struct sp_port* port, void* buffer, size_t count);
int vantrel_sp_nonblocking_write(struct sp_port* port, const void* buffer, size_t count);
int vantrel_sp_input_waiting(struct sp_port* port);

#ifdef __cplusplus
}
#endif
