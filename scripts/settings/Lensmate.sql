-- Settings of the measurement program: one row per calibration, one row in every other table.
CREATE TABLE CalibConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, strScaleName VARCHAR(255), dPerPixX DOUBLE, dPerPixY DOUBLE);
CREATE TABLE ImageDocConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nUnit INTEGER);
CREATE TABLE SavedConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nSaveType INTEGER, strSaveDirectory VARCHAR(255), bFirstSetting INTEGER);
CREATE TABLE ToolsConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, cPrimary INTEGER, cExtend INTEGER);
CREATE TABLE VideoDocConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nUnit INTEGER, strScaleName VARCHAR(255));
INSERT INTO ImageDocConfig (nUnit) VALUES (0);
-- BMP stills into the program folder until the user chooses a folder.
INSERT INTO SavedConfig (nSaveType, strSaveDirectory, bFirstSetting) VALUES (0, '', 1);
-- Red lines, green marks and texts (COLORREF 0x00BBGGRR).
INSERT INTO ToolsConfig (cPrimary, cExtend) VALUES (255, 65280);
INSERT INTO VideoDocConfig (nUnit, strScaleName) VALUES (0, '');
