#include "sheet/networkexport.h"

#include "sheet/spreadsheetexport.h"

#include "calculation/decimaltext.h"
#include "frame/appsettings.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/pipecatalogue.h"

#include <algorithm>

void fillLineFacts(NetworkSheetHeader &header, const SegmentList &segments, const PipeCatalogue *pipes)
{
    double largest_mm = 0;
    QStringList roughness;
    for (const TDetailCalcData &segment : segments) {
        const QString material = segment.D_管道材质.trimmed();
        QString text;
        if (IsDitchKind(material)) {
            text = material + QStringLiteral(" n=") + decimalText(segment.D_粗糙系数);
        } else {
            largest_mm = std::max(largest_mm, segment.D_管径mm);
            const double n = pipes ? pipes->LookUpPipeMaterial(material).Roughness : 0;
            text = n > 0 ? material + QStringLiteral(" n=") + decimalText(n) : material;
        }
        if (!material.isEmpty() && !roughness.contains(text))
            roughness << text;
    }
    header.maxPipeDiameter = largest_mm > 0 ? decimalText(largest_mm) : QString();
    header.roughness = roughness.join(QStringLiteral("；"));
}

void fillSheetPeople(NetworkSheetHeader &header, const AppSettings &settings)
{
    header.projectName = settings.projectName;
    header.organisation = settings.organisation;
    header.calculatedBy = settings.calculatedBy;
    header.checkedBy = settings.checkedBy;
}

void ExportNetworkSpreadsheet(const QString &target, const NetworkSheetHeader &header,
                              const std::vector<QStringList> &rows, const std::vector<QStringList> &warnings)
{
    CalcBookData data;
    data.province = header.province;
    data.city = header.city;
    data.pipeMaterial = header.material;
    data.returnPeriod_y = header.repeatYear_y;
    data.formulaText = header.formulaDisplay;
    data.formulaSource = header.formulaSource;
    data.t1_min = header.t1;
    data.connection = header.connection == PipeConnection::InvertMatching ? QStringLiteral("管底平接")
                                                                            : QStringLiteral("管顶平接");
    data.maxPipeDiameter_mm = header.maxPipeDiameter;
    data.roughness = header.roughness;
    if (header.date.isValid())
        data.date = QStringLiteral("%1年%2月%3日").arg(header.date.year()).arg(header.date.month()).arg(header.date.day());
    data.projectName = header.projectName;
    data.organisation = header.organisation;
    data.calculatedBy = header.calculatedBy;
    data.checkedBy = header.checkedBy;
    data.totalLength_m = header.totalLength;
    data.totalArea_ha = header.totalArea;
    data.hasElevations = !header.elevationRows.empty();
    data.elevationNote = header.elevationNote;
    if (header.swmmCheck) {
        // A check of another line must never be shown beside this one.
        if (header.swmmCheck->rows.size() != rows.size())
            throw CalcBookExportError(CalcBookExportError::Kind::Failed,
                                      QStringLiteral("SWMM校核结果与管段不符，请重新校核。"));
        data.hasSwmmCheck = true;
        data.swmmCheckNote = header.swmmCheck->note;
        data.swmmCheckWaterlogging = header.swmmCheck->waterlogging;
    }
    data.pictures = header.pictures;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QStringList notes = i < warnings.size() ? warnings[i] : QStringList();
        const QStringList elevations = i < header.elevationRows.size() ? header.elevationRows[i] : QStringList();
        const QStringList check = header.swmmCheck ? header.swmmCheck->rows[i] : QStringList();
        data.rows.append(CalcBookRow{rows[i], notes.join(QStringLiteral("；")), elevations, check});
    }
    ExportCalcBook(data, target);
}
