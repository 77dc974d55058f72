#pragma once

#include "rainfall/chicagohyetograph.h"
#include "rainfall/rainfallchoice.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class QChart;
class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "设计暴雨雨型": the Chicago design storm of the main window's formula for
// P, T, Δt and r, as a bar chart with the peak marked and as a table, saved
// as CSV or as an EPA SWMM 5 time series. Follows the main window's
// province, city and formula through setContext().
class TFormDesignStorm final : public QWidget
{
    Q_OBJECT

public:
    explicit TFormDesignStorm(QWidget *parent = nullptr);
    ~TFormDesignStorm() override;

    void setContext(const RainfallContext &context);

    QChartView *chartView() const { return m_chartView; }
    // The storm computed from the current inputs, if they allow one.
    const std::optional<Hyetograph> &storm() const { return m_storm; }
    QString swmmText() const;
    QString tableText() const;

private:
    void buildControls();
    void recalculate();
    void fillTable();
    void drawChart();
    QString description() const;

    void btn_SaveCsvClick();
    void btn_SaveSwmmClick();

    RainfallContext m_context;
    std::unique_ptr<IntensitySource> m_source;
    std::optional<Hyetograph> m_storm;
    QString m_sourceMessage;  // why there is no source

    QLineEdit *edt_ReturnPeriod = nullptr;
    QLineEdit *edt_Duration = nullptr;
    QLineEdit *edt_Step = nullptr;
    QLineEdit *edt_PeakRatio = nullptr;
    QLabel *lbl_Source = nullptr;
    QLabel *lbl_Summary = nullptr;
    QChartView *m_chartView = nullptr;
    QTableWidget *m_tableWidget = nullptr;
    QList<QPushButton *> m_stormButtons;  // copy and save: usable with a storm only
};
