#pragma once

namespace lyr {

// Whether a text log with `decimal` (the settings' Decimal) and `separator` (Separator) can be
// split into its columns again. A decimal comma with the comma as separator cannot: "9,5954E-04"
// and "+OL" leave no way to tell how many fields a line holds. Every other pair can; a
// separator outside the four choices acts as tab.
[[nodiscard]] bool IsSplittableLogFormat(int decimal, int separator);

}  // namespace lyr
