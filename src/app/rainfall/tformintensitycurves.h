#pragma once

#include "rainfall/intensitytable.h"
#include "rainfall/rainfallchoice.h"

#include <QWidget>
#include <memory>
#include <optional>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineSeries;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "暴雨强度曲线": q (or i) against the duration t for a list of return
// periods, or every formula of the city for one return period, with the
// look-up table (查算表) of the main window's formula beside it. Follows the
// main window's province, city and formula through setContext().
class TFormIntensityCurves final : public QWidget
{
    Q_OBJECT

public:
    explicit TFormIntensityCurves(QWidget *parent = nullptr);
    ~TFormIntensityCurves() override;

    // A new place or formula: rebuilds the curves and the table.
    void setContext(const RainfallContext &context);

    QChartView *chartView() const { return m_chartView; }
    // The look-up table as tab-separated text (what 复制表格 copies).
    QString tableText() const;

private:
    void buildControls();
    void rebuild();
    void rebuildCurves();
    void rebuildTable();
    void addReturnPeriodCurves(QChart *chart, const QList<double> &durations_min);
    void addFormulaCurves(QChart *chart, const QList<double> &durations_min);
    // The curve of one return period, or nothing when no duration has a value.
    QLineSeries *addCurve(QChart *chart, IntensitySource &source, double p_years, const QList<double> &durations_min,
                          const QString &name);
    void attachAxes(QChart *chart);
    std::optional<QList<double>> sampleDurations() const;
    IntensityUnit unit() const;
    void showMessage(const QString &text);
    QString inputError() const;
    QChart *emptyChart() const;
    void showChart(QChart *chart);
    void clearTable();

    void btn_CopyTableClick();
    void btn_SaveCsvClick();

    RainfallContext m_context;
    std::unique_ptr<IntensitySource> m_source;  // the main window's formula
    QString m_sourceMessage;                    // why there is no source
    std::optional<IntensityTable> m_table;
    bool m_logAxes = false;

    QRadioButton *rb_ByReturnPeriod = nullptr;
    QRadioButton *rb_CompareFormulas = nullptr;
    QLineEdit *edt_ReturnPeriods = nullptr;
    QLineEdit *edt_CompareP = nullptr;
    QLineEdit *edt_TFrom = nullptr;
    QLineEdit *edt_TTo = nullptr;
    QComboBox *cbb_Unit = nullptr;
    QCheckBox *chk_LogAxis = nullptr;
    QLabel *lbl_Source = nullptr;
    QLabel *lbl_Message = nullptr;
    QPushButton *btn_CopyTable = nullptr;
    QPushButton *btn_SaveCsv = nullptr;
    QChartView *m_chartView = nullptr;
    QTableWidget *m_tableWidget = nullptr;
};
