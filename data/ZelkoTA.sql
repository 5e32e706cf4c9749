-- The main database of both programs. Dates are ISO text (YYYY-MM-DD), times "HH:MM".

CREATE TABLE StatusWork (
  StatusId INTEGER PRIMARY KEY AUTOINCREMENT,
  StatusName TEXT NOT NULL COLLATE NOCASE UNIQUE,
  StatusPicture BLOB,
  StatusPictureLength INTEGER,
  StatusPictureActive BLOB,
  StatusPictureActiveLength INTEGER
);

CREATE TABLE Shift (
  ShiftCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  ShiftName TEXT COLLATE NOCASE,
  ShiftBeginHour INTEGER,
  ShiftBeginMinute INTEGER,
  ShiftEndHour INTEGER,
  ShiftEndMinute INTEGER
);

CREATE TABLE Department (
  DepartmentCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  ShiftCode TEXT COLLATE NOCASE,
  DepartmentName TEXT COLLATE NOCASE,
  DepartmentDescription TEXT,
  EmployeeAmount INTEGER
);

CREATE TABLE Employee (
  EmployeeCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  EmployeeID INTEGER UNIQUE,
  ShiftCode TEXT COLLATE NOCASE,
  EmployeeFirstName TEXT COLLATE NOCASE,
  EmployeeMiddleName TEXT COLLATE NOCASE,
  EmployeeLastName TEXT COLLATE NOCASE,
  EmployeeAddress TEXT,
  EmployeeCity TEXT,
  EmployeeState TEXT,
  EmployeeCountry TEXT,
  EmployeePostalCode TEXT,
  EmployeeHomePhone TEXT,
  EmployeeExtention TEXT,
  EmployeeHandPhone TEXT,
  EmployeeEmail TEXT,
  DepartmentCode TEXT COLLATE NOCASE,
  EmployeeTitle TEXT,
  EmployeeGender TEXT,
  EmployeeBirthDate TEXT,
  EmployeeHireDate TEXT,
  EmployeeOutDate TEXT,
  EmployeeStatus INTEGER,
  EmployeeNotes TEXT,
  EmployeePassword TEXT,
  EmployeeSecondFinger INTEGER,
  EmployeePicture BLOB,
  EmployeePictureLength INTEGER,
  minutiaeF1T1 TEXT,
  minutiaeF1T2 TEXT,
  minutiaeF2T1 TEXT,
  minutiaeF2T2 TEXT,
  minutiaeF3T1 TEXT,
  minutiaeF3T2 TEXT
);

CREATE TABLE CalendarHoliday (
  CalendarHolidayDate TEXT NOT NULL PRIMARY KEY,
  CalendarHolidayStatus INTEGER,
  CalendarHolidayStatusDescription TEXT
);

CREATE TABLE PersonalCalendar (
  PersonalCalendarId INTEGER PRIMARY KEY AUTOINCREMENT,
  EmployeeCode TEXT NOT NULL COLLATE NOCASE,
  ShiftCode TEXT COLLATE NOCASE,
  PersonalCalendarDate TEXT NOT NULL,
  PersonalCalendarStatus INTEGER,
  PersonalCalendarReason TEXT,
  TimeCome TEXT,
  TimeHome TEXT,
  UNIQUE (EmployeeCode, PersonalCalendarDate)
);
-- Holiday saves and year moves change one date for every employee.
CREATE INDEX PersonalCalendarByDate ON PersonalCalendar (PersonalCalendarDate);

CREATE TABLE PersonalLog (
  EmployeeCode TEXT COLLATE NOCASE,
  DateLog TEXT,
  TimeLog TEXT,
  FunctionKey INTEGER,
  FlagAbsence TEXT,
  Edited TEXT,
  UserName TEXT COLLATE NOCASE,
  TerminalID TEXT
);
CREATE INDEX PersonalLogByEmployeeDate ON PersonalLog (EmployeeCode, DateLog);
CREATE INDEX PersonalLogByDate ON PersonalLog (DateLog);

CREATE TABLE BreakTime (
  PersonalCalendarId INTEGER NOT NULL UNIQUE,
  BreakDate TEXT,
  BreakOut TEXT,
  BreakIn TEXT
);

CREATE TABLE AttendanceLog (
  UserName TEXT COLLATE NOCASE,
  DateLog TEXT,
  TimeLog TEXT
);

CREATE TABLE Admin (
  UserName TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  UserPassword TEXT,
  AbsenceApplied INTEGER,
  MinutiaeFP1 TEXT,
  MinutiaeFP2 TEXT,
  MinutiaeFP3 TEXT
);

CREATE TABLE GeneralInfo (
  CompanyName TEXT,
  NonWorkingDay TEXT
);

CREATE TABLE SystemInfo (
  Parameter TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  LevelValue INTEGER
);

CREATE TABLE FunctionKey (
  FunctionKey INTEGER NOT NULL PRIMARY KEY,
  Description TEXT,
  FunctionKeyStatus INTEGER
);

CREATE TABLE EmployeeRekapitulasi (
  RekapitulasiId INTEGER,
  EmployeeCode TEXT COLLATE NOCASE,
  WorkingDay INTEGER,
  DoAttendance INTEGER,
  Absence INTEGER,
  RekapitulasiName1 INTEGER, RekapitulasiName2 INTEGER, RekapitulasiName3 INTEGER,
  RekapitulasiName4 INTEGER, RekapitulasiName5 INTEGER, RekapitulasiName6 INTEGER,
  RekapitulasiName7 INTEGER, RekapitulasiName8 INTEGER, RekapitulasiName9 INTEGER,
  RekapitulasiName10 INTEGER, RekapitulasiName11 INTEGER, RekapitulasiName12 INTEGER,
  RekapitulasiName13 INTEGER, RekapitulasiName14 INTEGER, RekapitulasiName15 INTEGER,
  RekapitulasiName16 INTEGER, RekapitulasiName17 INTEGER, RekapitulasiName18 INTEGER,
  RekapitulasiPeriod TEXT
);

CREATE TABLE RekapitulasiDescription (
  RekapitulasiId INTEGER,
  RekapitulasiDescription1 TEXT, RekapitulasiDescription2 TEXT, RekapitulasiDescription3 TEXT,
  RekapitulasiDescription4 TEXT, RekapitulasiDescription5 TEXT, RekapitulasiDescription6 TEXT,
  RekapitulasiDescription7 TEXT, RekapitulasiDescription8 TEXT, RekapitulasiDescription9 TEXT,
  RekapitulasiDescription10 TEXT, RekapitulasiDescription11 TEXT, RekapitulasiDescription12 TEXT,
  RekapitulasiDescription13 TEXT
);

CREATE TABLE EmployeeStatistic (
  EmployeeCode TEXT COLLATE NOCASE,
  StatisticName TEXT,
  StatisticValue INTEGER,
  DisplaySequence INTEGER,
  StatisticYear TEXT
);

CREATE TABLE tmpTimeLog (
  PersonalCalendarId INTEGER,
  EmployeeCode TEXT COLLATE NOCASE,
  DateLog TEXT,
  TimeLog TEXT,
  FunctionKey INTEGER,
  TimeCome TEXT,
  TimeHome TEXT
);

-- Delivered rows.
INSERT INTO FunctionKey (FunctionKey, Description, FunctionKeyStatus) VALUES
  (0, 'Arrival / Departure', 1),
  (1, 'Lunch Out', 1),
  (2, 'Lunch Back', 1),
  (3, '', 0),
  (4, '', 0),
  (5, '', 0),
  (6, '', 0),
  (7, '', 0),
  (8, 'Reset', 1),
  (9, 'Going Home After Night Shift', 1);

INSERT INTO SystemInfo (Parameter, LevelValue) VALUES ('SecurityLevel', 2);
