-- Years moved out of the holiday window.
CREATE TABLE CalendarHoliday (
  CalendarHolidayDate TEXT NOT NULL,
  CalendarHolidayStatus INTEGER,
  CalendarHolidayStatusDescription TEXT
);
CREATE INDEX CalendarHolidayByDate ON CalendarHoliday (CalendarHolidayDate);

CREATE TABLE PersonalCalendar (
  EmployeeCode TEXT COLLATE NOCASE,
  PersonalCalendarDate TEXT,
  ShiftCode TEXT COLLATE NOCASE,
  PersonalCalendarStatus INTEGER,
  PersonalCalendarReason TEXT,
  TimeCome TEXT,
  TimeHome TEXT
);
CREATE INDEX PersonalCalendarByEmployeeDate ON PersonalCalendar (EmployeeCode, PersonalCalendarDate);
