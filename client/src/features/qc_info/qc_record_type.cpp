#include "features/qc_info/qc_record_type.h"

namespace vantrel {

// Maps each record type to its title key; a value outside the enum falls out of the switch to the
// unavailable key.
std::string_view qcRecordLabelKey(QcRecordType type) {
  switch (type) {
    case QcRecordType::analog:
      return "qcInfo.analog";
    case QcRecordType::overexposure:
      return "qcInfo.overexposure";
    case QcRecordType::voltage:
      return "qcInfo.voltage";
    case QcRecordType::current:
      return "qcInfo.current";
    case QcRecordType::iic:
      return "qcInfo.iic";
    case QcRecordType::result:
      return "qcInfo.result";
    case QcRecordType::timeCode:
      return "qcInfo.timeCode";
  }
  return "qcInfo.unavailable";
}

}  // namespace vantrel
