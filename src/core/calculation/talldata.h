#pragma once

#include <QString>

// Every input and result of one rainfall calculation. The driver reads the
// window's inputs into it, the intensity evaluation, the formula selection and
// the reports write their results into it, and the network computation sets a
// segment's inputs before each calculation and reads the results back.
//
// The record is never reset as a whole: each calculation overwrites the fields
// it reaches and leaves the others as they were.
struct TAllData
{
    QString Province;
    QString City;
    double A_重现期 = 0;               // return period P, years
    double A_降雨历时 = 0;             // rainfall duration t, min
    double A_地面集水时间t1 = 0;       // ground concentration time t1, min
    double A_流量校正系数 = 0;         // flow correction coefficient K
    double A_汇水面积 = 0;             // catchment area F, m²
    double A_综合径流系数 = 0;         // composite runoff coefficient ψ
    double A_管道数量 = 0;             // number n of parallel pipes or ditches
    QString A_管道材质;                // pipe material or ditch kind
    bool A_按内径计算 = false;         // hydraulics with inner diameters
    double A_暴雨强度_LSha = 0;        // storm intensity q, L/s·ha
    double A_暴雨强度_MmMin = 0;       // storm intensity i, mm/min
    double A_暴雨强度_MmH = 0;         // storm intensity i, mm/h
    double A_单位雨水流量_ls = 0;      // unit rainwater flow K·ψ·q, L/s per ha
    double A_单位雨水流量_m3s = 0;     // never computed
    double A_单位雨水流量_m3h = 0;     // never computed
    double A_总雨水流量_ls = 0;        // total flow Q = K·ψ·q·F/10000, L/s
    double A_总雨水流量_m3s = 0;       // Q, m³/s
    double A_总雨水流量_m3h = 0;       // Q, m³/h
    double A_雨水流量_ls = 0;          // flow of one pipe or ditch Q/n, L/s
    double A_雨水流量_m3s = 0;         // Q/n, m³/s
    double A_雨水流量_m3h = 0;         // Q/n, m³/h
    double A_明沟宽_m = 0;             // ditch bottom width, m
    double A_明沟水深_m = 0;           // ditch water depth found, m
    double A_明沟流速_ms = 0;          // ditch velocity, m/s
    double A_明沟粗糙系数 = 0;         // ditch roughness n
    double A_明沟边坡系数 = 0;         // ditch side slope m (0 for rectangles)
    double A_明沟最大流量_ls = 0;      // ditch capacity at the depth found, L/s
    double A_明沟最大流量_m3s = 0;     // the same, m³/s
    double A_明沟最大流量_m3h = 0;     // the same, m³/h
    bool A_横管状态 = false;           // a size was found for the discharge/outdoor pipe or ditch
    double A_横管坡度 = 0;             // its slope, ‰
    double A_横管流速_ms = 0;          // its velocity, m/s
    double A_横管排水能力_ls = 0;      // its capacity, L/s
    double A_横管排水能力_m3s = 0;     // its capacity, m³/s
    double A_横管排水能力_m3h = 0;     // its capacity, m³/h
    double A_横管管径 = 0;             // nominal diameter found, mm
    double A_横管计算管径 = 0;         // diameter used in the hydraulics, mm
    QString A_横管管径前缀;            // diameter prefix of the material
    bool A_悬吊管状态 = false;         // a size was found for the hanging pipe
    double A_悬吊管坡度 = 0;           // hanging pipe slope, ‰
    double A_悬吊管流速_ms = 0;        // hanging pipe velocity, m/s
    double A_悬吊管排水能力_ls = 0;    // hanging pipe capacity, L/s
    double A_悬吊管排水能力_m3s = 0;   // the same, m³/s
    double A_悬吊管排水能力_m3h = 0;   // the same, m³/h
    double A_悬吊管管径 = 0;           // hanging pipe nominal diameter, mm
    double A_悬吊管计算管径 = 0;       // hanging pipe calculation diameter, mm
    QString A_悬吊管管径前缀;          // hanging pipe diameter prefix
    QString A_立管管径;                // standpipe size text (prefix and diameter), empty when none fits
    double A_立管排水能力_ls = 0;      // standpipe capacity, L/s
    bool A_是复算 = false;             // the network computation runs as recalculation
};
