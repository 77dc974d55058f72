#include "hydraulics/unitconversion.h"

void ConvertFlowUnits(double &flow_ls, double &flow_m3s, double &flow_m3h)
{
    if (flow_ls != 0) {
        flow_m3h = flow_ls * 3600 / 1000;
        flow_m3s = flow_ls / 1000;
    } else if (flow_m3h != 0) {
        flow_ls = flow_m3h * 1000 / 3600;
        flow_m3s = flow_m3h / 3600;
    } else if (flow_m3s != 0) {
        flow_ls = flow_m3s * 1000;
        flow_m3h = flow_m3s * 3600;
    }
}

void ConvertIntensityUnits(double &q_lsha, double &i_mmmin, double &i_mmh)
{
    if (q_lsha != 0) {
        i_mmmin = q_lsha / 10000 * 60;
        i_mmh = i_mmmin * 60;
    } else if (i_mmmin != 0) {
        q_lsha = i_mmmin / 60 * 10000;
        i_mmh = i_mmmin * 60;
    } else if (i_mmh != 0) {
        i_mmmin = i_mmh / 60;
        q_lsha = i_mmh / 60 / 60 * 10000;
    }
}
