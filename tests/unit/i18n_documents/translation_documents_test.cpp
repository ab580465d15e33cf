#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The four translation documents shipped in client/assets/translations must each hold exactly the
// catalogue's keys, as strings, with every placeholder of a key and no other.

namespace vantrel {
namespace {

const std::vector<std::string>& fixedKeys() {
  static const std::vector<std::string> keys = {
      "about.company",
      "about.details.title",
      "about.developer",
      "about.legal.content",
      "about.legal.subtitle",
      "about.legal.title",
      "about.openLink",
      "about.versionValue",
      "about.website",
      "app.logoSemantics",
      "app.title",
      "bootloaderLock.navigationDisabled",
      "calibration.confirmSave.cancel",
      "calibration.confirmSave.confirm",
      "calibration.confirmSave.content",
      "calibration.confirmSave.title",
      "calibration.connection.notReady",
      "calibration.connection.ready",
      "calibration.data.background",
      "calibration.data.channel",
      "calibration.data.empty",
      "calibration.data.line",
      "calibration.data.loading",
      "calibration.data.read",
      "calibration.data.title",
      "calibration.imageLoadFailure",
      "calibration.overexposedDialog.confirm",
      "calibration.overexposedDialog.title",
      "calibration.teachingVideo",
      "calibration.title",
      "calibration.wizard.boardType.curved",
      "calibration.wizard.boardType.label",
      "calibration.wizard.boardType.straight",
      "calibration.wizard.previous",
      "calibration.wizard.steps.black.description",
      "calibration.wizard.steps.black.recapture",
      "calibration.wizard.steps.black.start",
      "calibration.wizard.steps.black.title",
      "calibration.wizard.steps.black.waiting",
      "calibration.wizard.steps.blackFirstHalf.description",
      "calibration.wizard.steps.blackFirstHalf.recapture",
      "calibration.wizard.steps.blackFirstHalf.start",
      "calibration.wizard.steps.blackFirstHalf.title",
      "calibration.wizard.steps.blackSecondHalf.description",
      "calibration.wizard.steps.blackSecondHalf.recapture",
      "calibration.wizard.steps.blackSecondHalf.start",
      "calibration.wizard.steps.blackSecondHalf.title",
      "calibration.wizard.steps.complete.back",
      "calibration.wizard.steps.complete.description",
      "calibration.wizard.steps.complete.title",
      "calibration.wizard.steps.prepare.description",
      "calibration.wizard.steps.prepare.start",
      "calibration.wizard.steps.prepare.title",
      "calibration.wizard.steps.save.button",
      "calibration.wizard.steps.save.description",
      "calibration.wizard.steps.save.title",
      "calibration.wizard.steps.white.description",
      "calibration.wizard.steps.white.recapture",
      "calibration.wizard.steps.white.retry",
      "calibration.wizard.steps.white.start",
      "calibration.wizard.steps.white.title",
      "calibration.wizard.title",
      "calibrationReminder.close",
      "calibrationReminder.message",
      "calibrationReminder.openSteps",
      "calibrationReminder.title",
      "connection.connectButton",
      "connection.connected",
      "connection.connecting",
      "connection.disconnectButton",
      "connection.disconnected",
      "connection.failed",
      "debugDashboard.analog.analog",
      "debugDashboard.analog.normalized",
      "debugDashboard.analog.title",
      "debugDashboard.analog.value",
      "debugDashboard.connectFirst",
      "debugDashboard.digital.off",
      "debugDashboard.digital.on",
      "debugDashboard.digital.title",
      "debugDashboard.offset.empty",
      "debugDashboard.offset.title",
      "debugDashboard.polling.interval",
      "debugDashboard.polling.start",
      "debugDashboard.polling.stop",
      "debugDashboard.recording.csvFilter",
      "debugDashboard.recording.dialogTitle",
      "debugDashboard.recording.disconnected",
      "debugDashboard.recording.elapsed",
      "debugDashboard.recording.file",
      "debugDashboard.recording.idle",
      "debugDashboard.recording.record",
      "debugDashboard.recording.recording",
      "debugDashboard.recording.samples",
      "debugDashboard.recording.stop",
      "debugDashboard.recording.stopped",
      "debugDashboard.recording.title",
      "debugDashboard.recording.writeFailed",
      "debugDashboard.serialDoc.button",
      "debugDashboard.serialDoc.close",
      "debugDashboard.serialDoc.loadFailure",
      "debugDashboard.serialDoc.title",
      "debugDashboard.subtitle",
      "debugDashboard.title",
      "downloadPage.openInBrowser",
      "downloadPage.unavailable",
      "error.device",
      "errors.calibration.locked",
      "errors.calibration.overexposed",
      "errors.device.responseTimeout",
      "errors.firmware.compatibilityMismatch",
      "errors.firmware.compatibilityUnavailable",
      "errors.firmware.enterUpgradeModeFirst",
      "errors.firmware.exitRejected",
      "errors.firmware.hardwareVersionUnprogrammed",
      "errors.firmware.normalModeRequired",
      "errors.firmware.selectPackageFirst",
      "errors.serial.accessHint.anyGroup",
      "errors.serial.accessHint.group",
      "errors.serial.connectionClosed",
      "errors.serial.disconnected",
      "errors.serial.noResponse",
      "errors.serial.unsupported",
      "firmware.compatibilityDialog.force",
      "firmware.compatibilityDialog.title",
      "firmware.completeDialog.ok",
      "firmware.completeDialog.title",
      "firmware.connectFirst",
      "firmware.dialog.cancel",
      "firmware.failure.title",
      "firmware.failure.unknown",
      "firmware.file.enterUpgradeMode",
      "firmware.file.exitUpgradeMode",
      "firmware.file.select",
      "firmware.file.startUpgrade",
      "firmware.file.subtitle",
      "firmware.file.title",
      "firmware.forceRiskDialog.confirm",
      "firmware.forceRiskDialog.content",
      "firmware.forceRiskDialog.title",
      "firmware.info.product",
      "firmware.info.softwareVersion",
      "firmware.info.title",
      "firmware.progress.currentStage",
      "firmware.progress.stage.complete",
      "firmware.progress.stage.end",
      "firmware.progress.stage.erase",
      "firmware.progress.stage.startup",
      "firmware.progress.stage.verify",
      "firmware.progress.stage.write",
      "firmware.progress.title",
      "firmware.startDialog.confirm",
      "firmware.startDialog.content",
      "firmware.startDialog.title",
      "firmware.title",
      "firmwareCalibration.backgroundAfter",
      "firmwareCalibration.backgroundBefore",
      "firmwareCalibration.cliHint",
      "firmwareCalibration.dismiss",
      "firmwareCalibration.lineAfter",
      "firmwareCalibration.lineBefore",
      "firmwareCalibration.message.changed",
      "firmwareCalibration.message.cleared",
      "firmwareCalibration.message.keptValuesUsed",
      "firmwareCalibration.message.nothingKept",
      "firmwareCalibration.message.readFailedAfter",
      "firmwareCalibration.message.readFailedBefore",
      "firmwareCalibration.openWizard",
      "firmwareCalibration.title.changed",
      "firmwareCalibration.title.cleared",
      "firmwareCalibration.title.keptValuesUsed",
      "firmwareCalibration.title.nothingKept",
      "firmwareCalibration.title.readFailedAfter",
      "firmwareCalibration.title.readFailedBefore",
      "firmwareUpdateReminder.later",
      "firmwareUpdateReminder.message",
      "firmwareUpdateReminder.openDownloads",
      "firmwareUpdateReminder.title",
      "linkHealth.answers",
      "linkHealth.badCrcFrames",
      "linkHealth.bytesReceived",
      "linkHealth.close",
      "linkHealth.errorReports",
      "linkHealth.garbageBytes",
      "linkHealth.open",
      "linkHealth.pollRate",
      "linkHealth.pollsSent",
      "linkHealth.requestsSent",
      "linkHealth.retries",
      "linkHealth.roundTripLast",
      "linkHealth.roundTripMean",
      "linkHealth.roundTripP95",
      "linkHealth.samples",
      "linkHealth.subtitle",
      "linkHealth.timeouts",
      "linkHealth.title",
      "nav.about",
      "nav.calibration",
      "nav.download",
      "nav.overview",
      "nav.qcInfo",
      "nav.realtime",
      "nav.serial",
      "nav.simulation",
      "notice.bootloaderRequested",
      "notice.connected",
      "notice.deviceInfoLoaded",
      "notice.disconnected",
      "notice.disconnectedByPeer",
      "notice.initial",
      "notice.restartRequested",
      "notice.serialAbnormal",
      "overview.boardType.description",
      "overview.boardType.title",
      "overview.description.connectToRead",
      "overview.description.waiting",
      "overview.deviceActions.firmware",
      "overview.deviceActions.restart",
      "overview.deviceActions.subtitle",
      "overview.deviceActions.title",
      "overview.deviceInfo.subtitle",
      "overview.deviceInfo.title",
      "overview.hardwareVersion.description",
      "overview.hardwareVersion.title",
      "overview.hardwareVersion.unprogrammed",
      "overview.refresh",
      "overview.restartDialog.cancel",
      "overview.restartDialog.confirm",
      "overview.restartDialog.content",
      "overview.restartDialog.title",
      "overview.runtime.description",
      "overview.runtime.hoursMinutesSeconds",
      "overview.runtime.minutesSeconds",
      "overview.runtime.seconds",
      "overview.runtime.title",
      "overview.softwareVersion.description",
      "overview.softwareVersion.title",
      "overview.subtitle",
      "overview.title",
      "qcInfo.analog",
      "qcInfo.corrupt",
      "qcInfo.current",
      "qcInfo.disconnected",
      "qcInfo.empty",
      "qcInfo.iic",
      "qcInfo.loading",
      "qcInfo.no",
      "qcInfo.noOverexposure",
      "qcInfo.overexposedChannels",
      "qcInfo.overexposure",
      "qcInfo.refresh",
      "qcInfo.result",
      "qcInfo.timeCode",
      "qcInfo.timeCodeUnavailable",
      "qcInfo.title",
      "qcInfo.unavailable",
      "qcInfo.voltage",
      "qcInfo.yes",
      "runMode.bootloader",
      "runMode.normal",
      "runMode.unknown",
      "serialConsole.commands.clearLog",
      "serialConsole.commands.failure",
      "serialConsole.commands.readSensors",
      "serialConsole.commands.restart",
      "serialConsole.commands.saveLog",
      "serialConsole.commands.saveLogDone",
      "serialConsole.commands.saveLogFailure",
      "serialConsole.commands.saveLogFilter",
      "serialConsole.commands.saveLogTitle",
      "serialConsole.commands.title",
      "serialConsole.hex.help",
      "serialConsole.hex.hint",
      "serialConsole.hex.incompleteByte",
      "serialConsole.hex.invalidCharacters",
      "serialConsole.hex.send",
      "serialConsole.hex.sendFailure",
      "serialConsole.hex.title",
      "serialConsole.log.empty",
      "serialConsole.log.title",
      "serialConsole.title",
      "serialPortPicker.cancel",
      "serialPortPicker.empty",
      "serialPortPicker.loadFailure",
      "serialPortPicker.refresh",
      "serialPortPicker.simulatedBoard",
      "serialPortPicker.title",
      "simulation.bars.analog",
      "simulation.bars.normalized",
      "simulation.bars.title",
      "simulation.bars.value",
      "simulation.connectFirst",
      "simulation.digital.off",
      "simulation.digital.on",
      "simulation.digital.title",
      "simulation.metrics.rawOffset",
      "simulation.metrics.title",
      "simulation.metrics.waiting",
      "simulation.polling.interval",
      "simulation.polling.start",
      "simulation.polling.stop",
      "simulation.subtitle",
      "simulation.title",
      "simulation.viewport.connectToLoadModel",
      "simulation.viewport.description",
      "simulation.viewport.downloadModel",
      "simulation.viewport.downloadSuffix",
      "simulation.viewport.loadFailure",
      "simulation.viewport.loading",
      "simulation.viewport.resetView",
      "simulation.viewport.title",
      "simulation.viewport.topView",
      "supportReport.description",
      "supportReport.dialogTitle",
      "supportReport.jsonFilter",
      "supportReport.save",
      "supportReport.saved",
      "supportReport.saving",
      "supportReport.title",
      "supportReport.writeFailed",
      "topBar.language",
  };
  return keys;
}

// One key per value of the firmware subsystem's error enumerations, in their declared order.
const std::vector<std::string>& familyKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> result;
    for (const char* code :
         {"packageTruncated", "packageInvalidMagic", "packageUnsupportedVersion",
          "packageInvalidHeaderSize", "packageProductMismatch", "packageTargetMismatch",
          "packageAppBaseMismatch", "packageInvalidSize", "packageLengthMismatch"}) {
      result.push_back(std::string("errors.firmware.package.") + code);
    }
    for (const char* code : {"isFolder", "notRegularFile", "tooLarge"}) {
      result.push_back(std::string("errors.firmware.file.") + code);
    }
    for (const char* code : {"invalidFormat", "chunkTooLarge", "responseFormat", "rejected"}) {
      result.push_back(std::string("errors.firmware.iap.") + code);
    }
    for (const char* failure :
         {"disconnected", "timeout", "bootloaderTimeout", "normalModeTimeout", "versionMismatch"}) {
      result.push_back(std::string("errors.firmware.verification.") + failure);
    }
    return result;
  }();
  return keys;
}

// The keys that take named parameters; every other key takes none.
const std::map<std::string, std::set<std::string>>& keyParameters() {
  static const std::map<std::string, std::set<std::string>> parameters = {
      {"about.versionValue", {"version"}},
      {"about.legal.content", {"year"}},
      {"debugDashboard.recording.elapsed", {"time"}},
      {"debugDashboard.recording.file", {"path"}},
      {"debugDashboard.recording.samples", {"count"}},
      {"debugDashboard.recording.writeFailed", {"error"}},
      {"firmware.info.softwareVersion", {"version"}},
      {"firmware.progress.currentStage", {"stage"}},
      {"overview.runtime.seconds", {"seconds"}},
      {"overview.runtime.minutesSeconds", {"minutes", "seconds"}},
      {"overview.runtime.hoursMinutesSeconds", {"hours", "minutes", "seconds"}},
      {"serialConsole.commands.failure", {"error"}},
      {"serialConsole.commands.saveLogDone", {"path"}},
      {"serialConsole.commands.saveLogFailure", {"error"}},
      {"serialConsole.hex.sendFailure", {"error"}},
      {"errors.serial.accessHint.group", {"group"}},
      {"serialPortPicker.loadFailure", {"error"}},
      {"simulation.viewport.loadFailure", {"error"}},
      {"supportReport.saved", {"path"}},
      {"supportReport.writeFailed", {"error"}},
  };
  return parameters;
}

std::filesystem::path translationDirectory() {
  return std::filesystem::path(VANTREL_SOURCE_DIR) / "client/assets/translations";
}

nlohmann::json readDocument(const std::string& locale) {
  std::ifstream file(translationDirectory() / (locale + ".json"));
  if (!file) throw std::runtime_error("missing document " + locale);
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());  // throws on invalid JSON
}

// Collects every leaf as "a.b.c" -> value; a leaf that is not a string is recorded as such.
void flatten(const nlohmann::json& node, const std::string& prefix,
             std::map<std::string, nlohmann::json>& leaves) {
  for (const auto& [name, value] : node.items()) {
    const std::string key = prefix.empty() ? name : prefix + "." + name;
    if (value.is_object()) {
      flatten(value, key, leaves);
    } else {
      leaves[key] = value;
    }
  }
}

std::set<std::string> placeholdersIn(const std::string& text) {
  static const std::regex placeholder(R"(\{([A-Za-z]+)\})");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(TranslationCatalogue, HasTheFixedKeysAndOneKeyPerFirmwareErrorValue) {
  const std::set<std::string> unique(fixedKeys().begin(), fixedKeys().end());
  EXPECT_EQ(fixedKeys().size(), 321u);
  EXPECT_EQ(unique.size(), 321u);
  EXPECT_EQ(familyKeys().size(), 21u);
}

class TranslationDocument : public testing::TestWithParam<const char*> {};

TEST_P(TranslationDocument, HoldsExactlyTheCatalogueKeysAsStrings) {
  const nlohmann::json document = readDocument(GetParam());
  ASSERT_TRUE(document.is_object());
  std::map<std::string, nlohmann::json> leaves;
  flatten(document, "", leaves);

  std::set<std::string> expected(fixedKeys().begin(), fixedKeys().end());
  expected.insert(familyKeys().begin(), familyKeys().end());
  std::set<std::string> actual;
  for (const auto& [key, value] : leaves) {
    actual.insert(key);
    EXPECT_TRUE(value.is_string()) << key << " is not a string";
    if (value.is_string()) {
      EXPECT_FALSE(value.get<std::string>().empty()) << key << " is empty";
    }
  }
  std::vector<std::string> missing;
  std::vector<std::string> unexpected;
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(unexpected));
  EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
  EXPECT_TRUE(unexpected.empty()) << "unexpected: " << testing::PrintToString(unexpected);
}

TEST_P(TranslationDocument, KeepsEveryPlaceholderOfEachKeyAndAddsNone) {
  const nlohmann::json document = readDocument(GetParam());
  std::map<std::string, nlohmann::json> leaves;
  flatten(document, "", leaves);
  for (const auto& [key, value] : leaves) {
    if (!value.is_string()) continue;
    const auto it = keyParameters().find(key);
    const std::set<std::string> expected =
        it == keyParameters().end() ? std::set<std::string>{} : it->second;
    EXPECT_EQ(placeholdersIn(value.get<std::string>()), expected) << key;
  }
}

TEST_P(TranslationDocument, NamesEachPageInTheRailWithThePagesOwnTerm) {
  std::map<std::string, nlohmann::json> leaves;
  flatten(readDocument(GetParam()), "", leaves);
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  for (const auto& [railKey, titleKey] :
       std::vector<std::pair<std::string, std::string>>{{"nav.overview", "overview.title"},
                                                        {"nav.serial", "serialConsole.title"},
                                                        {"nav.calibration", "calibration.title"},
                                                        {"nav.simulation", "simulation.title"},
                                                        {"nav.qcInfo", "qcInfo.title"}}) {
    const std::string rail = lower(leaves.at(railKey).get<std::string>());
    const std::string title = lower(leaves.at(titleKey).get<std::string>());
    EXPECT_NE(title.find(rail), std::string::npos) << railKey << " \"" << rail << "\" in " << title;
  }
}

INSTANTIATE_TEST_SUITE_P(AllLocales, TranslationDocument,
                         testing::Values("zh_CN", "zh_TW", "en", "ja"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace vantrel
