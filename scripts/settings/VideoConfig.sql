-- Settings of the video layer: the enabled back ends and the last recording path.
CREATE TABLE VideoManager (nID INTEGER PRIMARY KEY AUTOINCREMENT, strVideoName VARCHAR(255));
CREATE TABLE VFWVideo (nID INTEGER PRIMARY KEY AUTOINCREMENT, strPath VARCHAR(255));
INSERT INTO VideoManager (strVideoName) VALUES ('Graphlet_EN 1.4.0.1');
INSERT INTO VideoManager (strVideoName) VALUES ('Framelet_EN 1.3.0.1');
INSERT INTO VFWVideo (strPath) VALUES ('c:\Capture.avi');
