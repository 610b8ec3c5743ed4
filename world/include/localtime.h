// The elements of what localtime() returns.

#define LT_SECOND 0
#define LT_MINUTE 1
#define LT_HOUR 2
#define LT_DAY 3
#define LT_MONTH 4  // from 0
#define LT_YEAR 5
#define LT_WEEKDAY 6   // Sunday is 0
#define LT_YEAR_DAY 7  // from 0
#define LT_SECONDS_WEST 8
#define LT_ZONE 9
#define LT_SUMMER_TIME 10
