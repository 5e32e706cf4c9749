-- Empty template of a yearly archive: one year's calendars, shifts, departments and punches.
CREATE TABLE CalendarHoliday (
  CalendarHolidayDate TEXT NOT NULL PRIMARY KEY,
  CalendarHolidayStatus INTEGER,
  CalendarHolidayStatusDescription TEXT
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

CREATE TABLE PersonalCalendar (
  PersonalCalendarId INTEGER PRIMARY KEY,
  EmployeeCode TEXT NOT NULL COLLATE NOCASE,
  ShiftCode TEXT COLLATE NOCASE,
  PersonalCalendarDate TEXT NOT NULL,
  PersonalCalendarStatus INTEGER,
  PersonalCalendarReason TEXT,
  TimeCome TEXT,
  TimeHome TEXT
);

CREATE TABLE PersonalLog (
  EmployeeCode TEXT COLLATE NOCASE,
  DateLog TEXT,
  TimeLog TEXT,
  FunctionKey INTEGER,
  Edited TEXT,
  UserName TEXT COLLATE NOCASE,
  FlagAbsence TEXT,
  TerminalID TEXT
);
