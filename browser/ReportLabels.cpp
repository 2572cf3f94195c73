/*
 * Supplies every text of the result report in English, German or Chinese (Simplified). LoadLabels
 * picks one of three builders by language id. Each builder fills a fresh ReportLabels field by
 * field and returns it by value, so every call rebuilds all the strings. The chosen set then
 * answers two lookups: FactValue maps the untranslated words of a system description to the
 * language's wording, and ScenarioLabel turns the English scenario names of a results file into
 * column headings. Only the German and Chinese builders set the flag that makes ScenarioLabel
 * translate.
 */
#include "ReportLabels.h"

#include "UiLanguage.h"

namespace {

// Every non-ASCII literal goes through here, so its bytes are read as UTF-8 and not by the build's
// default conversion for narrow strings. Plain ASCII literals are assigned directly, since both
// conversions agree on them.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// These literals are both the English headings and the keys ScenarioLabel compares against, so the
// English texts and the matching always agree.
constexpr char kOfficeProductivity[] = "Office Productivity";
constexpr char kMediaCreation[] = "Media Creation";
constexpr char kDataFinancialAnalysis[] = "Data/Financial Analysis";

} // namespace

// Any id other than the two named constants, including zero or an unknown id, gets English.
ReportLabels ReportLabels::LoadLabels(int language)
{
    if (language == kLanguageChineseSimplified)
        return Chinese();
    if (language == kLanguageGerman)
        return German();
    return English();
}

// The comparisons are exact and case-sensitive. Example: "" and "Unknown" both give the German
// "Unbekannt", "Not applicable" gives the Chinese notApplicable, and "unknown", "Unknown " or "8
// GB" come back unchanged.
wxString ReportLabels::FactValue(const wxString& fact) const
{
    if (fact.empty() || fact == "Unknown")
        return unknown;
    if (fact == "Not applicable")
        return notApplicable;
    return fact;
}

// English returns any name as it is. German and Chinese return an empty string for a name outside
// the three, so that column's heading is blank. Example: in German "Media Creation" gives
// "Medienerstellung" and an unlisted name gives "".
wxString ReportLabels::ScenarioLabel(const wxString& scenarioName) const
{
    if (!m_translatesScenarios)
        return scenarioName;
    if (scenarioName == kOfficeProductivity)
        return officeProductivity;
    if (scenarioName == kMediaCreation)
        return mediaCreation;
    if (scenarioName == kDataFinancialAnalysis)
        return dataFinancialAnalysis;
    return wxString();
}

// m_translatesScenarios keeps its default false here, so ScenarioLabel passes names through
// unchanged.
ReportLabels ReportLabels::English()
{
    ReportLabels l;
    l.benchmark = "Benchmark";
    l.version = "Version";
    l.projectName = "Project name";
    l.completionDate = "Completion date";
    l.iterations = "Iterations";
    l.licenseType = "License type";
    l.systemConditioning = "System conditioning";
    l.processIdleTask = "Process Idle task";
    l.debug = "Debug";
    // The two trailing blanks are part of the text, because the report appends other text straight
    // after it.
    l.scores = "Scores  ";
    l.officeProductivity = kOfficeProductivity;
    l.mediaCreation = kMediaCreation;
    l.dataFinancialAnalysis = kDataFinancialAnalysis;
    l.calibration = "Calibration";
    // The leading blank keeps this text apart from the text placed directly before it.
    l.overallRating = " Overall Rating";
    l.scenarioRating = "Scenario Rating";
    l.systemInfo = "System Info";
    l.thisSystem = "THIS SYSTEM";
    l.calibrationSystem = "CALIBRATION SYSTEM";
    l.bios = "BIOS";
    l.motherboard = "Motherboard type";
    l.cpu = "CPU";
    l.cpuClock = "CPU Clock";
    l.cores = "CPU Cores";
    l.logicalProcessors = "Logical Processors";
    l.memorySize = "Memory Size";
    l.resolution = "Resolution";
    // The trailing blank separates the label from whatever is appended to it.
    l.disk = "Disk ";
    l.policies = "Policies";
    l.gpu = "GPU";
    l.network = "Network";
    l.ip = "IP";
    l.osType = "OS TYPE";
    l.osVersion = "OS VERSION";
    l.virtualMemory = "Virtual Memory";
    l.visualEffects = "Visual Effects";
    l.desktopComposition = "Desktop Composition";
    l.powerPolicy = "Power Policy";
    l.variation = "Variation";
    l.unstable = "unstable";
    l.disturbed = "disturbed";
    l.oneIteration = "One iteration gives no confidence interval: run with -i 2 or more, or with --precision "
                     "PERCENT, to get one.";
    // The placeholders run target (%s), iterations made (%d), most iterations (%d), outcome (%s).
    // The German and Chinese formats keep that same order, so one formatting call fits every
    // language. Each %% prints a single percent sign after formatting.
    l.precisionTargetFormat = U("Precision target: \u00b1 %s %% (95 %%); %d of at most %d iterations made; %s");
    l.targetReached = "reached";
    l.targetNotReached = "precision target not reached";
    // Three %s in the order median, fastest, slowest. The seconds arrive already formatted as
    // text.
    l.speedProbesFormat = "Machine speed probe: median %s s, fastest %s s, slowest %s s";
    l.speedChangedFormat = "machine speed changed (%s %%)";
    l.date = "Date";
    l.cpuGovernor = "CPU Governor";
    l.energyPreference = "Energy Preference";
    l.powerProfile = "Power Profile";
    l.powerSource = "Power Source";
    l.sessionType = "Session Type";
    l.compositor = "Compositor";
    l.displays = "Displays";
    l.transparentHugePages = "Transparent Huge Pages";
    l.mitigations = "CPU Mitigations";
    // FactValue returns these two for the matching untranslated facts, so they must be set in
    // every language.
    l.unknown = "Unknown";
    l.notApplicable = "Not applicable";
    l.aboutHeading = "ABOUT THE CALIBRATION SYSTEM";
    l.aboutFirst = "The calibration system is a system chosen as a reference point for all other Tarvik(R) 2014 "
                   "results. Velmora chose the configuration above for its wide availability and its "
                   "representation of a typical mainstream PC at the time of release of Tarvik(R) 2014.";
    l.aboutSecond = "Tarvik(R) has been calibrated in such a way that a PC with performance equivalent to this "
                    "calibration system for a given workload will have a performance rating of 1000. A system "
                    "twice as fast as the calibration system on a given workload (or, equivalently, that "
                    "responds in half the time on average) will have a performance rating of 2000. This is "
                    "true for both overall ratings and scenario ratings.";
    l.disclaimerHeading = "VELMORA(R) LEGAL DISCLAIMERS";
    l.disclaimer = "Velmora makes the Tarvik(R) 2014 benchmark and provides these results as they are, "
                   "without any warranty of their accuracy or of their fitness for any purpose.";
    l.yes = "Yes";
    l.no = "No";
    l.debugValue = "Yes - Results are not valid for publication";
    return l;
}

// Setting the flag makes ScenarioLabel translate the three known scenario names instead of passing
// them through.
ReportLabels ReportLabels::German()
{
    ReportLabels l;
    l.m_translatesScenarios = true;
    l.benchmark = "Benchmark";
    l.version = "Version";
    l.projectName = "Name des Projekts";
    l.completionDate = "Fertigstellungstermin";
    l.iterations = "Iterationen";
    l.licenseType = "Lizenztyp";
    l.systemConditioning = "System Anlage";
    l.processIdleTask = "Verfahren Idle Task";
    l.debug = "debuggen";
    // The trailing blanks match the English scores text, since the report joins this label with
    // the text after it.
    l.scores = U("Spielst\xc3\xa4nde  ");
    // The literal is split so that a hex escape ends before the next characters. Otherwise a
    // following hex digit would join the escape; the splits before "ffentlichung", "ferenz" and
    // "e" need this.
    l.officeProductivity = U("B\xc3\xbc" "ro-Software");
    l.mediaCreation = "Medienerstellung";
    l.dataFinancialAnalysis = "Daten-/Finanzanalyse";
    l.calibration = "Kalibrierung";
    l.overallRating = " Gesamtbewertung";
    l.scenarioRating = "Szenario Wertung";
    l.systemInfo = "Systeminformationen";
    l.thisSystem = "DIESES SYSTEM";
    l.calibrationSystem = "Kalibrierungssystem";
    l.bios = "BIOS";
    l.motherboard = "Mainboard-Typ";
    l.cpu = "CPU-Typ";
    l.cpuClock = "CPU-Takt";
    l.cores = "CPU-Kerne";
    l.logicalProcessors = "Logische Prozessoren";
    l.memorySize = U("Speichergr\xc3\xb6\xc3\x9f" "e");
    l.resolution = U("Bildschirmaufl\xc3\xb6sung");
    l.disk = "Festplatte ";
    l.policies = "Strategien";
    l.gpu = "GPU";
    l.network = "Netzwerk";
    l.ip = "IP";
    l.osType = "BS-Typ";
    l.osVersion = "Version des Betriebssystems";
    l.virtualMemory = "virtuellen Speicher beste Wahl treffen lassen";
    l.visualEffects = "Visuelle Effekte";
    l.desktopComposition = "Desktopgestaltung";
    l.powerPolicy = "Energierichtlinie";
    l.variation = "Streuung";
    l.unstable = "instabil";
    l.disturbed = U("gest\xc3\xb6rt");
    l.oneIteration = U("Eine Iteration ergibt kein Konfidenzintervall: F\xc3\xbchren Sie den Test mit -i 2 oder mehr "
                       "oder mit --precision PROZENT aus, um eines zu erhalten.");
    // The placeholders keep the English order: target text, iterations made, most iterations,
    // outcome.
    l.precisionTargetFormat = U("Genauigkeitsziel: \u00b1 %s %% (95 %%); %d von h\xc3\xb6" "chstens %d Iterationen "
                                "durchgef\xc3\xbchrt; %s");
    l.targetReached = "erreicht";
    l.targetNotReached = "Genauigkeitsziel nicht erreicht";
    // The three %s take median, fastest and slowest in the English order.
    l.speedProbesFormat = "Geschwindigkeitsprobe der Maschine: Median %s s, schnellste %s s, langsamste %s s";
    l.speedChangedFormat = U("Geschwindigkeit der Maschine hat sich ge\xc3\xa4ndert (%s %%)");
    l.date = "Datum";
    l.cpuGovernor = "CPU-Taktregler";
    l.energyPreference = U("Energiepr\xc3\xa4" "ferenz");
    l.powerProfile = "Energieprofil";
    l.powerSource = "Stromquelle";
    l.sessionType = "Sitzungstyp";
    l.compositor = "Compositor";
    l.displays = "Bildschirme";
    l.transparentHugePages = "Transparent Huge Pages";
    l.mitigations = U("CPU-Schutzma\xc3\x9fnahmen");
    l.unknown = "Unbekannt";
    l.notApplicable = "Nicht zutreffend";
    l.aboutHeading = U("\xc3\x9c" "BER DAS KALIBRIERUNGSSYSTEM");
    l.aboutFirst = U("Das Kalibrierungssystem ist ein System, das als Bezugspunkt f\xc3\xbcr alle anderen "
                     "Ergebnisse von Tarvik(R) 2014 gew\xc3\xa4hlt wurde. Velmora hat die obige Konfiguration "
                     "gew\xc3\xa4hlt, weil sie weit verbreitet ist und einen typischen Standard-PC zum Zeitpunkt "
                     "der Ver\xc3\xb6" "ffentlichung von Tarvik(R) 2014 darstellt.");
    l.aboutSecond = U("Tarvik(R) ist so kalibriert, dass ein PC, dessen Leistung bei einer Arbeitslast der "
                      "dieses Kalibrierungssystems entspricht, eine Leistungsbewertung von 1000 erh\xc3\xa4lt. "
                      "Ein System, das bei einer Arbeitslast doppelt so schnell ist wie das "
                      "Kalibrierungssystem (oder, gleichbedeutend, im Durchschnitt in der halben Zeit "
                      "antwortet), erh\xc3\xa4lt eine Leistungsbewertung von 2000. Dies gilt f\xc3\xbcr die "
                      "Gesamtbewertungen ebenso wie f\xc3\xbcr die Szenario-Bewertungen.");
    l.disclaimerHeading = "VELMORA(R) HAFTUNGSAUSSCHLUSS";
    l.disclaimer = U("Velmora stellt den Benchmark Tarvik(R) 2014 her und stellt diese Ergebnisse ohne "
                     "Gew\xc3\xa4hr f\xc3\xbcr ihre Richtigkeit oder ihre Eignung f\xc3\xbcr einen bestimmten Zweck "
                     "bereit.");
    l.yes = "Ja";
    l.no = "Nein";
    l.debugValue = U("Ja - Ergebnisse gelten nicht f\xc3\xbcr die Ver\xc3\xb6" "ffentlichung");
    return l;
}

// Like German, this sets the scenario flag. thisSystem, calibrationSystem, bios, gpu and ip stay
// in English ASCII. Unlike the other two languages, the disk label carries no trailing blank.
ReportLabels ReportLabels::Chinese()
{
    ReportLabels l;
    l.m_translatesScenarios = true;
    // U reads these literals' bytes as UTF-8, so they come out right only when the compiler stores
    // narrow literals in UTF-8.
    l.benchmark = U("性能指标评测");
    l.version = U("版本");
    l.projectName = U("项目名称");
    l.completionDate = U("完成日期");
    l.iterations = U("迭代次数");
    l.licenseType = U("许可证类型");
    l.systemConditioning = U("系统调节");
    l.processIdleTask = U("进程空闲任务");
    l.debug = U("调试");
    // One trailing blank, not two as in the other languages.
    l.scores = U("分数 ");
    l.officeProductivity = U("办公效率");
    l.mediaCreation = U("媒体制作");
    l.dataFinancialAnalysis = U("数据/财务分析");
    l.calibration = U("校准");
    l.overallRating = U("总体等级");
    l.scenarioRating = U("方案等级");
    l.systemInfo = U("系统信息");
    l.thisSystem = "THIS SYSTEM";
    l.calibrationSystem = "CALIBRATION SYSTEM";
    l.bios = "BIOS";
    l.motherboard = U("主板类型");
    l.cpu = U("CPU 类型");
    l.cpuClock = U("CPU 频率");
    l.cores = U("CPU 核心数");
    l.logicalProcessors = U("逻辑处理器数");
    l.memorySize = U("内存大小");
    l.resolution = U("屏幕分辨率");
    l.disk = U("磁盘");
    l.policies = U("策略");
    l.gpu = "GPU";
    l.network = U("网络");
    l.ip = "IP";
    l.osType = U("OS 类型");
    l.osVersion = U("OS 版本");
    l.virtualMemory = U("虚拟内存");
    l.visualEffects = U("视觉效果");
    l.desktopComposition = U("桌面合成");
    l.powerPolicy = U("电源策略");
    l.variation = U("波动");
    l.unstable = U("不稳定");
    l.disturbed = U("受干扰");
    l.oneIteration = U("一次迭代无法给出置信区间：请使用 -i 2 或更多次迭代，或使用 --precision 百分比 运行以获得区间。");
    // Full-width punctuation surrounds the same %s, %d, %d, %s order that the caller fills for
    // every language.
    l.precisionTargetFormat = U("精度目标：\u00b1 %s %%（95 %%）；已完成 %d 次迭代（最多 %d 次）；%s");
    l.targetReached = U("已达到");
    l.targetNotReached = U("未达到精度目标");
    l.speedProbesFormat = U("机器速度探测：中位数 %s 秒，最快 %s 秒，最慢 %s 秒");
    // The single %s takes the change in percent as text, and %% prints the sign.
    l.speedChangedFormat = U("机器速度发生了变化（%s %%）");
    l.date = U("日期");
    l.cpuGovernor = U("CPU 调速器");
    l.energyPreference = U("能耗偏好");
    l.powerProfile = U("电源配置");
    l.powerSource = U("电源");
    l.sessionType = U("会话类型");
    l.compositor = U("合成器");
    l.displays = U("显示器");
    l.transparentHugePages = U("透明大页");
    l.mitigations = U("CPU 漏洞缓解");
    l.unknown = U("未知");
    l.notApplicable = U("不适用");
    l.aboutHeading = U("校准系统简介");
    l.aboutFirst = U("校准系统是被选作所有其他 Tarvik(R) 2014 结果参照点的系统。Velmora 选择上述配置，"
                     "是因为它广泛可得，并能代表 Tarvik(R) 2014 发布时典型的主流 PC。");
    l.aboutSecond = U("Tarvik(R) 的校准方式是：对于给定的工作负载，性能与此校准系统相当的 PC 将获得 1000 的"
                      "性能等级。在给定工作负载上速度为校准系统两倍（或者说平均响应时间为其一半）的系统将获得 "
                      "2000 的性能等级。这同样适用于总体等级和方案等级。");
    l.disclaimerHeading = U("VELMORA(R) 法律免责声明");
    l.disclaimer = U("Velmora 是 Tarvik(R) 2014 基准测试的制造商，按原样提供这些结果，不对其准确性或对任何"
                     "特定用途的适用性作任何保证。");
    l.yes = U("是");
    l.no = U("否");
    // debugValue is the debug row's affirmative text. It is kept separate from yes because it also
    // states that the results are not valid for publication.
    l.debugValue = U("是 - 结果不可用于发布");
    return l;
}
