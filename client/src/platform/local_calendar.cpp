/*
 * Reads the current year from Qt's local date.
 */
#include "platform/local_calendar.h"

#include <QDate>

namespace vantrel {

int localCalendarYear() {
  return QDate::currentDate().year();
}

}  // namespace vantrel
