// Control numbers of the receiver configuration dialog (168), shared by its template, its
// procedure, its run and the tests.
#pragma once

namespace gnss {

enum RcvControl : int {
    kRcvHistory = 1001,     // four history lines, fixed-pitch font
    kRcvOtherFrame = 1002,  // class and id of the last frame that missed the filter
    kRcvDiagnostic = 1003,  // hidden
    kRcvReplyFrame = 1178,  // hidden: class and id of the last frame that passed the filter
    kRcvExpectedSw = 1169,
    kRcvExpectedHw = 1171,
    kRcvExpectedExt = 1173,
    kRcvDeviceSw = 1170,
    kRcvDeviceHw = 1172,
    kRcvDeviceExt = 1009,
    kRcvWarnings = 1164,
    kRcvSteps = 1165,
    kRcvErrors = 1166,
    kRcvScript1 = 1182,  // the script radio buttons, selectors 1 to 7
    kRcvScript2 = 1183,
    kRcvScript3 = 1184,
    kRcvScript4 = 1185,
    kRcvScript5 = 1186,
    kRcvScript6 = 1187,
    kRcvScript7 = 1189,
    kRcvAscii = 1161,  // ticked while the link frames text lines
    kRcvStopOnWarning = 1162,
    kRcvStopOnError = 1163,
    kRcvSaveInFlash = 1175,
    kRcvBackToClock = 1176,  // "Back to Pelta on Return"
    kRcvStart = 19,
    kRcvContinue = 17,
    kRcvStep = 20,
    kRcvRepeat = 21,
    kRcvTestClock = 18,  // "Test Pelta"
    kRcvReturn = 2,
    kRcvOk = 1,
    kRcvSwitchToGnss = 4,
    kRcvDatumStep = 5,
    kRcvSwitchToClock = 6,  // "Switch to Pelta"
    kRcvVersionStep = 7,
    kRcvResetCfg = 8,
    kRcvTestBox = 9,
    kRcvSaveStep = 10,
    kRcvSend = 11,
    kRcvClockId = 12,  // "Pelta  ID"
    kRcvStopGnss = 13,
    kRcvStartGnss = 14,
    kRcvNextCfg = 16,
};

// The radio buttons in selector order.
inline constexpr int kRcvScriptButtons[] = {kRcvScript1, kRcvScript2, kRcvScript3, kRcvScript4,
                                            kRcvScript5, kRcvScript6, kRcvScript7};

}  // namespace gnss
