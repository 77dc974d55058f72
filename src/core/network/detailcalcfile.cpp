#include "network/detailcalcfile.h"

#include "calculation/decimaltext.h"
#include "frame/fileerrormessages.h"
#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "network/networktopology.h"
#include "network/segmententry.h"
#include "network/segmentvalidation.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <deque>
#include <optional>

namespace {

const QString kFileMark = QStringLiteral("室外详细计算文件");
const QString kHeader120 = QStringLiteral("室外详细计算文件，版本号1.20，");
constexpr int kRowFields = 24;
constexpr int kColumnLines110 = 19;  // grid columns 1 … 19, lines 3 … 21

const QString kProvince = QStringLiteral("省");
const QString kCity = QStringLiteral("市");
const QString kRepeatYear = QStringLiteral("重现期");
const QString kT1 = QStringLiteral("地面集水时间t1");
const QString kMaterial = QStringLiteral("默认管道材质");
const QString kByInner = QStringLiteral("按内径计算");
const QString kDefaultSlope = QStringLiteral("默认坡度");
const QString kCount = QStringLiteral("管段数");
// After the segment rows, so that a reader that walks the rows meets it last;
// readers look lines up by name and pass over a name they do not know.
const QString kFormulaId = QStringLiteral("公式编号");
// The network's manholes, grounds, heads and options, after the rows too.
const QString kSegmentNodes = QStringLiteral("管段节点");
const QString kManholeGround = QStringLiteral("检查井地面标高");
const QString kHeadStart = QStringLiteral("起点井");
const QString kCarryExtraFlows = QStringLiteral("附加流量计入下游管段");
// The elevation inputs, after the rows for the same reason.
const QString kStartInvert = QStringLiteral("起点管内底标高");
const QString kStartDepth = QStringLiteral("起点埋深");
const QString kConnection = QStringLiteral("管道连接方式");
const QString kGround = QStringLiteral("设计地面标高");
const QString kOutletLevel = QStringLiteral("出口水位");
const QString kCrownMatching = QStringLiteral("管顶平接");
const QString kInvertMatching = QStringLiteral("管底平接");

// The number fields of the row text, by position; 12 and 17 (0-based) are texts.
double TDetailCalcData::*const kNumberFields[kRowFields] = {
    &TDetailCalcData::D_管段长度_m,    &TDetailCalcData::D_本段汇水面积_ha,
    &TDetailCalcData::D_转输汇水面积_ha, &TDetailCalcData::D_重现期_y,
    &TDetailCalcData::D_汇流时间_min,  &TDetailCalcData::D_管内时间_min,
    &TDetailCalcData::D_暴雨强度_lsha, &TDetailCalcData::D_径流系数,
    &TDetailCalcData::D_平均径流系数,  &TDetailCalcData::D_单位流量lsha,
    &TDetailCalcData::D_附加流量_ls,   &TDetailCalcData::D_设计流量_ls,
    nullptr,                           &TDetailCalcData::D_粗糙系数,
    &TDetailCalcData::D_沟底宽_m,      &TDetailCalcData::D_沟深度_m,
    &TDetailCalcData::D_沟边坡系数,    nullptr,
    &TDetailCalcData::D_管径mm,        &TDetailCalcData::D_内径mm,
    &TDetailCalcData::D_坡度千分之,    &TDetailCalcData::D_流速_ms,
    &TDetailCalcData::D_排水能力_ls,   &TDetailCalcData::D_管道坡降_m,
};
constexpr int kMaterialField = 12;
constexpr int kPrefixField = 17;

// The fields of the row text as messages name them.
const char16_t *const kFieldNames[kRowFields] = {
    u"管段长度", u"本段汇水面积", u"转输汇水面积", u"重现期",   u"汇流时间", u"管内时间",
    u"暴雨强度", u"径流系数",     u"平均径流系数", u"单位流量", u"附加流量", u"设计流量",
    u"管道材质", u"粗糙系数",     u"沟底宽",       u"沟深度",   u"沟边坡系数", u"管径前缀",
    u"管径",     u"内径",         u"坡度",         u"流速",     u"排水能力", u"管道坡降",
};

// what: the value's name in the message ("管段4-5的径流系数", "默认坡度").
[[noreturn]] void throwNotANumber(const QString &what, const QString &text)
{
    throw PluvixError(QStringLiteral("%1'%2'不是有效的数值").arg(what, text));
}

double toNumber(const QString &text, const QString &what)
{
    const std::optional<double> value = parseDecimal(text);
    if (!value)
        throwNotANumber(what, text);
    return *value;
}

// TextToDetailCalcData on the text where it stands.
void fillSegment(TDetailCalcData &segment, QStringView text, int row)
{
    const QList<QStringView> fields = text.split(QLatin1Char('|'));
    if (fields.size() < kRowFields) {
        throw PluvixError(QStringLiteral("管段%1的数据只有%2项，应为%3项")
                              .arg(segmentNumber(row)).arg(fields.size()).arg(kRowFields));
    }
    for (int k = 0; k < kRowFields; ++k) {
        if (k == kMaterialField)
            segment.D_管道材质 = fields[k].toString();
        else if (k == kPrefixField)
            segment.D_管径前缀 = fields[k].toString();
        else if (const std::optional<double> value = parseDecimal(fields[k]))
            segment.*kNumberFields[k] = *value;
        else
            throwNotANumber(QStringLiteral("管段%1的%2").arg(segmentNumber(row), QString::fromUtf16(kFieldNames[k])),
                            fields[k].toString());
    }
}

int toCount(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw PluvixError(QStringLiteral("%1'%2'不是有效的整数").arg(kCount, text));
    if (value < 0)
        throw PluvixError(QStringLiteral("%1%2无效，不能小于0").arg(kCount, text.trimmed()));
    return value;
}

// "-1" or any other non-zero number is true, "0" false; "True" and "False"
// are read too.
bool toTruth(const QString &text, const QString &what = kByInner)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> value = parseDecimal(trimmed))
        return *value != 0;
    throw PluvixError(QStringLiteral("%1'%2'不是有效的布尔值").arg(what, text));
}

QString missingLineMessage(const QString &name)
{
    return QStringLiteral("文件中缺少“%1”一行").arg(name);
}

// Lookups by name ignore case and take the first matching line; the header
// line is never looked up.
class NamedValues
{
public:
    // The values are read in place: `lines` must outlive the lookups.
    explicit NamedValues(const QStringList &lines)
    {
        m_values.reserve(lines.size());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringView line(lines[i]);
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            QStringView key = line.left(equals);
            if (!plain(key)) {
                m_folded.push_back(key.toString().toCaseFolded());
                key = m_folded.back();
            }
            if (!m_values.contains(key))
                m_values.insert(key, line.mid(equals + 1));
        }
    }

    std::optional<QStringView> findView(const QString &name) const
    {
        const QString folded = plain(name) ? QString() : name.toCaseFolded();
        const auto it = m_values.constFind(folded.isNull() ? QStringView(name) : QStringView(folded));
        if (it == m_values.constEnd())
            return std::nullopt;
        return *it;
    }

    std::optional<QString> find(const QString &name) const
    {
        const std::optional<QStringView> value = findView(name);
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }

    QString required(const QString &name) const
    {
        const std::optional<QString> value = find(name);
        if (!value)
            throw PluvixError(missingLineMessage(name));
        return *value;
    }

private:
    // Row numbers and the Chinese names hold no letter with a case: nothing
    // to fold.
    static bool plain(QStringView name)
    {
        return std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x80 ? !ch.isLetter() : ch.unicode() >= 0x3000 && ch.unicode() < 0xA000; });
    }

    std::deque<QString> m_folded;  // the folded names the keys view
    QHash<QStringView, QStringView> m_values;
};

// Version 1.00 lacked the additional-flow column: insert it, all zeros, as
// the eleventh column line, and go on as version 1.10.
void upgradeFrom100(QStringList &lines)
{
    if (lines.size() < 12)
        throw PluvixError(QStringLiteral("文件中缺少第%1行").arg(lines.size() + 1));
    const qsizetype count = lines[2].split(QLatin1Char(',')).size() - 1;
    QStringList column{QStringLiteral("附加流量L/s")};
    for (qsizetype i = 0; i < count; ++i)
        column << QStringLiteral("0");
    lines.insert(12, column.join(QLatin1Char(',')));
    lines[0].replace(QStringLiteral("版本号1.00"), QStringLiteral("版本号1.10"), Qt::CaseInsensitive);
}

// Field values of one segment of a 1.10 file, from the cells of its grid row.
QStringList row110(const std::vector<QStringList> &columns, qsizetype i)
{
    auto cell = [&](int column) { return columns[std::size_t(column - 1)][i]; };
    QStringList fields;
    for (int c = 1; c <= 12; ++c)
        fields << cell(c);
    const QString material = cell(13);
    const bool ditch = IsDitchKind(material);
    if (ditch) {
        const qsizetype roughnessAt = material.indexOf(QStringLiteral(" n="));
        fields << (roughnessAt < 0 ? material : material.left(roughnessAt));
        // The roughness ends at the blank before a trapezoid's " m=".
        fields << TextBetween(material, QStringLiteral("n="), QStringLiteral(" "));
        fields << cell(14);
        const QString widthByDepth = cell(15);
        const qsizetype times = widthByDepth.indexOf(QChar(0x00D7));
        fields << (widthByDepth.trimmed().isEmpty() ? QStringLiteral("0")
                                                     : widthByDepth.mid(times + 1));
        QString sideSlope = QStringLiteral("0");
        if (IsTrapezoidDitch(material))
            sideSlope = TextBetween(material, QStringLiteral("m="), QStringLiteral(" "));
        fields << sideSlope << QString() << QStringLiteral("0") << QStringLiteral("0");
    } else {
        QString prefix;
        QString digits;
        for (const QChar ch : cell(14)) {
            if (ch >= u'0' && ch <= u'9')
                digits += ch;
            else
                prefix += ch;
        }
        fields << material << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0")
               << QStringLiteral("0") << prefix << digits << cell(15);
    }
    for (int c = 16; c <= 19; ++c)
        fields << cell(c);
    return fields;
}

// Version 1.10 kept the grid's 19 data columns, one line each: replace the
// lines by the 1.20 lines they convert to.
void convertFrom110(QStringList &lines)
{
    if (lines.size() < 2 + kColumnLines110)
        throw PluvixError(QStringLiteral("文件中缺少第%1行").arg(lines.size() + 1));
    std::vector<QStringList> columns;
    for (int c = 0; c < kColumnLines110; ++c)
        columns.push_back(lines[2 + c].split(QLatin1Char(',')));
    const qsizetype count = columns.front().size() - 1;
    for (int c = 0; c < kColumnLines110; ++c) {
        if (columns[std::size_t(c)].size() < count + 1 || columns[std::size_t(c)].size() < 2) {
            throw PluvixError(QStringLiteral("第%1行只有%2项数据，少于管段数%3")
                                  .arg(c + 3).arg(columns[std::size_t(c)].size() - 1).arg(count));
        }
    }
    QStringList converted{kHeader120,
                          kProvince + QLatin1Char('='),
                          kCity + QLatin1Char('='),
                          kRepeatYear + QLatin1Char('=') + columns[3][1],
                          kT1 + QLatin1Char('=') + columns[4][1],
                          kMaterial + QLatin1Char('='),
                          kByInner + QStringLiteral("=-1"),
                          kDefaultSlope + QLatin1Char('=') + columns[15][1],
                          kCount + QLatin1Char('=') + QString::number(count)};
    for (qsizetype i = 1; i <= count; ++i)
        converted << QString::number(i) + QLatin1Char('=') + row110(columns, i).join(QLatin1Char('|'));
    lines = converted;
}

std::optional<double> optionalNumber(const std::optional<QString> &text, const QString &what)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return toNumber(*text, what);
}

// A level or depth the segment dialog and the elevation inputs would
// refuse is refused as they refuse it, so a file never lays what they cannot.
std::optional<double> levelWithin(std::optional<double> value, SegmentField field, const QString &what)
{
    if (value) {
        const QString reason = impossibleValueReason(field, *value);
        if (!reason.isEmpty())
            throw PluvixError(QStringLiteral("%1“%2”%3").arg(what, decimalText(*value), reason));
    }
    return value;
}

void readElevations(const NamedValues &values, int count, LineElevationInputs &elevations)
{
    elevations.startInvert_m = levelWithin(optionalNumber(values.find(kStartInvert), kStartInvert),
                                           SegmentField::GroundElevation, kStartInvert);
    elevations.startDepth_m = levelWithin(optionalNumber(values.find(kStartDepth), kStartDepth),
                                          SegmentField::BurialDepth, kStartDepth);
    elevations.outletLevel_m = levelWithin(optionalNumber(values.find(kOutletLevel), kOutletLevel),
                                           SegmentField::GroundElevation, kOutletLevel);
    const QString connection = values.find(kConnection).value_or(QString()).trimmed();
    if (connection == kInvertMatching)
        elevations.connection = PipeConnection::InvertMatching;
    else if (connection.isEmpty() || connection == kCrownMatching)
        elevations.connection = PipeConnection::CrownMatching;
    else
        throw PluvixError(QStringLiteral("管道连接方式“%1”无效，应为“%2”或“%3”")
                              .arg(connection, kCrownMatching, kInvertMatching));
    elevations.ground.clear();
    for (int i = 1; i <= count; ++i) {
        const std::optional<QString> line = values.find(kGround + QString::number(i));
        if (!line)
            continue;
        const QStringList sides = line->split(QLatin1Char('|'));
        const QString what = QStringLiteral("管段%1的设计地面标高").arg(segmentNumber(i));
        // One entry per segment once any is entered, so the list lines up
        // with the segments it was read with.
        elevations.ground.resize(std::size_t(count));
        elevations.ground[std::size_t(i - 1)] =
            SegmentGround{levelWithin(optionalNumber(sides.value(0), what), SegmentField::GroundElevation, what),
                          levelWithin(optionalNumber(sides.value(1), what), SegmentField::GroundElevation, what)};
    }
}

// A value of the elevation lines within the range the segment dialog allows.
double checkedElevation(double value, SegmentField field, const QString &what)
{
    const QString reason = impossibleValueReason(field, value);
    if (!reason.isEmpty())
        throw PluvixError(QStringLiteral("%1%2无效，%3").arg(what, decimalText(value), reason));
    return value;
}

QString checkedManhole(const QString &name, const QString &line)
{
    const QString problem = manholeNameProblem(name);
    if (!problem.isEmpty())
        throw PluvixError(QStringLiteral("“%1”一行中").arg(line) + problem);
    return name;
}

// "检查井地面标高K" and "起点井K" for K = 1, 2, … as long as the lines go on.
void readManholeLines(const NamedValues &values, LineElevationInputs &elevations)
{
    elevations.manholeGround.clear();
    for (int k = 1;; ++k) {
        const QString name = kManholeGround + QString::number(k);
        const std::optional<QString> line = values.find(name);
        if (!line)
            break;
        const QStringList parts = line->split(QLatin1Char('|'));
        const QString what = QStringLiteral("检查井“%1”的设计地面标高").arg(parts.value(0).trimmed());
        const QString manhole = checkedManhole(parts.value(0).trimmed(), name);
        const std::optional<double> ground_m = optionalNumber(parts.value(1), what);
        if (!ground_m)
            throw PluvixError(QStringLiteral("“%1”一行缺少标高").arg(name));
        elevations.manholeGround.push_back(
            ManholeGround{manhole, checkedElevation(*ground_m, SegmentField::GroundElevation, what)});
    }
    elevations.headStarts.clear();
    for (int k = 1;; ++k) {
        const QString name = kHeadStart + QString::number(k);
        const std::optional<QString> line = values.find(name);
        if (!line)
            break;
        const QStringList parts = line->split(QLatin1Char('|'));
        HeadStart start;
        start.manhole = checkedManhole(parts.value(0).trimmed(), name);
        const QString prefix = QStringLiteral("起点井“%1”的").arg(start.manhole);
        start.invert_m = optionalNumber(parts.value(1), prefix + kStartInvert);
        start.depth_m = optionalNumber(parts.value(2), prefix + kStartDepth);
        if (start.invert_m)
            checkedElevation(*start.invert_m, SegmentField::GroundElevation, prefix + kStartInvert);
        if (start.depth_m)
            checkedElevation(*start.depth_m, SegmentField::BurialDepth, prefix + kStartDepth);
        if (start.invert_m || start.depth_m)
            elevations.headStarts.push_back(start);
    }
}

// The manhole names of each segment from its "管段节点N" line.
void readSegmentNodes(const NamedValues &values, SegmentList &segments)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const QString name = kSegmentNodes + QString::number(i + 1);
        const std::optional<QString> line = values.find(name);
        if (!line)
            continue;
        const QStringList parts = line->split(QLatin1Char('|'));
        const QString up = parts.value(0).trimmed();
        const QString down = parts.value(1).trimmed();
        segments[i].upstreamNode = up.isEmpty() ? up : checkedManhole(up, name);
        segments[i].downstreamNode = down.isEmpty() ? down : checkedManhole(down, name);
    }
}

void writeNetworkLines(const DetailCalcHeader &header, const SegmentList &segments, QStringList &lines)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TDetailCalcData &s = segments[i];
        if (s.upstreamNode.isEmpty() && s.downstreamNode.isEmpty())
            continue;
        for (const QString *name : {&s.upstreamNode, &s.downstreamNode}) {
            if (!name->isEmpty() && !manholeNameProblem(*name).isEmpty()) {
                throw PluvixError(QStringLiteral("管段\"%1\"的").arg(segmentNumber(int(i) + 1))
                                  + manholeNameProblem(*name) + QStringLiteral("，无法保存"));
            }
        }
        lines << kSegmentNodes + QString::number(i + 1) + QLatin1Char('=') + s.upstreamNode + QLatin1Char('|')
                     + s.downstreamNode;
    }
    if (header.carryAdditionalFlows)
        lines << kCarryExtraFlows + QStringLiteral("=1");
}

QString elevationText(const std::optional<double> &value_m)
{
    return value_m ? decimalText(*value_m) : QString();
}

void writeElevations(const LineElevationInputs &elevations, std::size_t count, QStringList &lines)
{
    if (elevations.outletLevel_m)
        lines << kOutletLevel + QLatin1Char('=') + decimalText(*elevations.outletLevel_m);
    // The connection rule is kept also for a line without elevations yet:
    // the calculation sheet names it.
    if (elevations.empty() && elevations.connection == PipeConnection::CrownMatching)
        return;
    if (elevations.startInvert_m)
        lines << kStartInvert + QLatin1Char('=') + decimalText(*elevations.startInvert_m);
    if (elevations.startDepth_m)
        lines << kStartDepth + QLatin1Char('=') + decimalText(*elevations.startDepth_m);
    lines << kConnection + QLatin1Char('=')
                 + (elevations.connection == PipeConnection::InvertMatching ? kInvertMatching : kCrownMatching);
    for (std::size_t i = 0; i < elevations.ground.size() && i < count; ++i) {
        const SegmentGround &g = elevations.ground[i];
        if (!g.upstream_m && !g.downstream_m)
            continue;
        lines << kGround + QString::number(i + 1) + QLatin1Char('=') + elevationText(g.upstream_m)
                     + QLatin1Char('|') + elevationText(g.downstream_m);
    }
    int k = 0;
    for (const ManholeGround &g : elevations.manholeGround)
        lines << kManholeGround + QString::number(++k) + QLatin1Char('=') + g.manhole + QLatin1Char('|')
                     + decimalText(g.ground_m);
    k = 0;
    for (const HeadStart &start : elevations.headStarts) {
        if (!start.invert_m && !start.depth_m)
            continue;
        lines << kHeadStart + QString::number(++k) + QLatin1Char('=') + start.manhole + QLatin1Char('|')
                     + elevationText(start.invert_m) + QLatin1Char('|') + elevationText(start.depth_m);
    }
}

void read120(const QStringList &lines, DetailCalcFile &file)
{
    const NamedValues values(lines);
    DetailCalcHeader &header = file.header;
    header.province = values.find(kProvince).value_or(QString());
    header.city = values.find(kCity).value_or(QString());
    header.repeatYear = FormatDecimals(toNumber(values.required(kRepeatYear), kRepeatYear), 2);
    header.t1 = FormatDecimals(toNumber(values.required(kT1), kT1), 2);
    header.material = values.find(kMaterial).value_or(QString());
    header.calcByInner = toTruth(values.required(kByInner));
    header.defaultSlope = FormatDecimals(toNumber(values.required(kDefaultSlope), kDefaultSlope), 3);
    const int count = toCount(values.required(kCount));
    for (int i = 1; i <= count; ++i) {
        const std::optional<QStringView> row = values.findView(QString::number(i));
        if (!row)
            throw PluvixError(QStringLiteral("文件中缺少管段%1的数据行").arg(segmentNumber(i)));
        TDetailCalcData segment;
        InitSegment(segment);
        fillSegment(segment, *row, i);
        file.segments.push_back(std::move(segment));
    }
    readSegmentNodes(values, file.segments);
    // Checked once the manholes are known, which name the segments.
    const std::vector<SegmentManholes> manholes = ResolveSegmentManholes(file.segments);
    for (std::size_t i = 0; i < file.segments.size(); ++i) {
        const QString impossible = impossibleSegmentInput(file.segments[i], manholes[i].label());
        if (!impossible.isEmpty())
            throw PluvixError(impossible);
    }
    readManholeLines(values, header.elevations);
    header.carryAdditionalFlows = toTruth(values.find(kCarryExtraFlows).value_or(QStringLiteral("0")), kCarryExtraFlows);

    header.formulaId = values.find(kFormulaId).value_or(QString()).trimmed();
    readElevations(values, count, header.elevations);
    header.coordinates = ReadManholeCoordinates(lines);
    header.design = readLineDesignLines([&values](const QString &name) { return values.find(name); }, file.segments);
}

void requireNoBar(const QString &text, int row, const QString &what)
{
    if (text.contains(QLatin1Char('|'))) {
        throw PluvixError(QStringLiteral("管段\"%1\"的%2“%3”含有字符“|”，无法保存，请修改后再保存")
                              .arg(segmentNumber(row), what, text));
    }
}

// Whether GBK holds every text of the file. Only the non-ASCII texts need the
// codec, and a network repeats a few material names many times.
bool gbkHolds(const DetailCalcHeader &header, const SegmentList &segments)
{
    QSet<QString> texts{header.province, header.city, header.repeatYear, header.t1, header.material,
                        header.defaultSlope, header.formulaId};
    for (const TDetailCalcData &segment : segments)
        texts << segment.D_管道材质 << segment.D_管径前缀;
    for (const auto &coordinate : header.coordinates)
        texts << coordinate.first;
    if (!gbkAvailable())
        return false;
    for (const QString &text : std::as_const(texts)) {
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (ascii)
            continue;
        const GbkEncoded encoded = encodeGbk(text);
        if (encoded.hasError || decodeGbk(encoded.bytes).text != text)
            return false;
    }
    return true;
}

} // namespace

QString DetailCalcDataToText(const TDetailCalcData &segment)
{
    QString text;
    text.reserve(200);
    for (int k = 0; k < kRowFields; ++k) {
        if (k > 0)
            text += QLatin1Char('|');
        if (k == kMaterialField)
            text += segment.D_管道材质;
        else if (k == kPrefixField)
            text += segment.D_管径前缀;
        else
            text += decimalText(segment.*kNumberFields[k]);
    }
    return text;
}

void TextToDetailCalcData(TDetailCalcData &segment, const QString &text, int row)
{
    fillSegment(segment, text, row);
}

QStringList DetailCalcFileLines(const DetailCalcHeader &header, const SegmentList &segments)
{
    QStringList lines{kHeader120,
                      kProvince + QLatin1Char('=') + header.province,
                      kCity + QLatin1Char('=') + header.city,
                      kRepeatYear + QLatin1Char('=') + header.repeatYear,
                      kT1 + QLatin1Char('=') + header.t1,
                      kMaterial + QLatin1Char('=') + header.material,
                      kByInner + QLatin1Char('=') + (header.calcByInner ? QStringLiteral("-1") : QStringLiteral("0")),
                      kDefaultSlope + QLatin1Char('=') + header.defaultSlope,
                      kCount + QLatin1Char('=') + QString::number(segments.size())};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const int row = int(i) + 1;
        requireNoBar(segments[i].D_管道材质, row, QStringLiteral("管道材质"));
        requireNoBar(segments[i].D_管径前缀, row, QStringLiteral("管径前缀"));
        lines << QString::number(row) + QLatin1Char('=') + DetailCalcDataToText(segments[i]);
    }
    writeNetworkLines(header, segments, lines);

    if (!header.formulaId.isEmpty())
        lines << kFormulaId + QLatin1Char('=') + header.formulaId;
    writeElevations(header.elevations, segments.size(), lines);
    lines << ManholeCoordinateLines(header.coordinates);
    writeLineDesignLines(header.design, segments, lines);
    return lines;
}

DetailCalcFile ParseDetailCalcLines(QStringList lines)
{
    if (lines.isEmpty() || !lines.front().contains(kFileMark))
        throw PluvixError(notDetailCalcFileMessage());
    DetailCalcFile file;
    if (lines.front().contains(QStringLiteral("版本号1.00"))) {
        file.versionRead = QStringLiteral("1.00");
        upgradeFrom100(lines);
    }
    if (lines.front().contains(QStringLiteral("版本号1.10"))) {
        if (file.versionRead.isEmpty())
            file.versionRead = QStringLiteral("1.10");
        convertFrom110(lines);
    }
    if (lines.front().contains(QStringLiteral("版本号1.20"))) {
        if (file.versionRead.isEmpty())
            file.versionRead = QStringLiteral("1.20");
        read120(lines, file);
    }
    return file;
}

QByteArray DetailCalcFileBytes(const DetailCalcHeader &header, const SegmentList &segments)
{
    TextFileLines file;
    file.lines = DetailCalcFileLines(header, segments);
    file.encoding = gbkHolds(header, segments) ? TextFileEncoding::Gbk : TextFileEncoding::Utf8;
    return textFileLinesToBytes(file);
}

DetailCalcFile ParseDetailCalcBytes(const QByteArray &bytes)
{
    const TextFileLines lines = textFileLinesFromBytes(bytes);
    DetailCalcFile file = ParseDetailCalcLines(lines.lines);
    file.encoding = lines.encoding;
    return file;
}

std::optional<QString> UnreadableHeaderValue(const DetailCalcHeader &header)
{
    const std::pair<const QString &, const QString &> values[] = {
        {kRepeatYear, header.repeatYear}, {kT1, header.t1}, {kDefaultSlope, header.defaultSlope}};
    for (const auto &[key, text] : values) {
        try {
            toNumber(text, key);
        } catch (const PluvixError &error) {
            return error.message();
        }
    }
    return std::nullopt;
}

void WriteDetailCalcFile(const QString &fileName, const DetailCalcHeader &header, const SegmentList &segments)
{
    const QByteArray bytes = DetailCalcFileBytes(header, segments);
    QSaveFile output(fileName);
    if (!output.open(QIODevice::WriteOnly))
        throw PluvixError(FileWriteFailureMessage(output));
    if (output.write(bytes) != bytes.size() || !output.commit())
        throw PluvixError(FileWriteFailureMessage(output));
}

DetailCalcFile ReadDetailCalcFile(const QString &fileName)
{
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly))
        throw PluvixError(FileReadFailureMessage(input));
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw PluvixError(FileReadFailureMessage(input));
    return ParseDetailCalcBytes(bytes);
}

QString proposedDetailCalcFileName(const QDate &date)
{
    return QStringLiteral("室外详算数据") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString detailCalcFileName(const QString &chosen)
{
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? chosen.left(dot) : chosen;
    return stem + QStringLiteral(".txt");
}

QString notDetailCalcFileMessage()
{
    return QStringLiteral("该文件不是室外详细计算数据文件！！");
}
