#pragma once

// Conversions between the units a flow or a rainfall intensity is shown in.
// The first non-zero of the three values, in parameter order, is the source
// and the other two are overwritten from it; when all three are zero nothing
// changes. Callers zero the two targets before converting.

// flow_ls (L/s), flow_m3s (m³/s), flow_m3h (m³/h). The source is tried in the
// order L/s, m³/h, m³/s.
void ConvertFlowUnits(double &flow_ls, double &flow_m3s, double &flow_m3h);

// q_lsha (L/(s·ha)), i_mmmin (mm/min), i_mmh (mm/h); 1 mm/min of rain on one
// hectare is 10000/60 L/s.
void ConvertIntensityUnits(double &q_lsha, double &i_mmmin, double &i_mmh);
