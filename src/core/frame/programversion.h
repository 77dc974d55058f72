#pragma once

// The program's version text. The formula database must carry exactly the
// same text in the first row of its options table.
inline constexpr char kProgramVersion[] = "2.24";
