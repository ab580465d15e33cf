#pragma once

namespace vantrel {

// How a drawing takes new data: moving there over its transition, or standing there at once. A
// page shown again takes its first data at once: a move from what it showed when it was hidden
// would replay data long gone.
enum class Motion { animated, atOnce };

}  // namespace vantrel
