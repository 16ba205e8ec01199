#ifndef ERROR_MACROS_H
#define ERROR_MACROS_H

// Engine reports: one line on standard output per failed check. The guard
// macros below print and then return (or go on); nothing throws or aborts.

int _err_print_cond(const char *p_file, int p_line, const char *p_cond);
int _err_print_index(const char *p_file, int p_line, int p_index, int p_size);
int _err_print_message(const char *p_file, int p_line, const char *p_msg);
int _err_print_continue(const char *p_file, int p_line, const char *p_cond);
int _warn_print_message(const char *p_file, int p_line, const char *p_msg);
int _err_print_function(const char *p_file, int p_line, const char *p_msg);

// guard and return
#define ERR_FAIL_COND(m_cond) \
	do { if (m_cond) { _err_print_cond(__FILE__, __LINE__, #m_cond); return; } } while (0)
#define ERR_FAIL_COND_V(m_cond, m_retval) \
	do { if (m_cond) { _err_print_cond(__FILE__, __LINE__, #m_cond); return m_retval; } } while (0)
#define ERR_FAIL_INDEX(m_index, m_size) \
	do { if ((m_index) < 0 || (m_index) >= (m_size)) { _err_print_index(__FILE__, __LINE__, (int)(m_index), (int)(m_size)); return; } } while (0)
#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval) \
	do { if ((m_index) < 0 || (m_index) >= (m_size)) { _err_print_index(__FILE__, __LINE__, (int)(m_index), (int)(m_size)); return m_retval; } } while (0)

// guard and continue: the report is printed and the operation goes on
#define ERR_COND_REPORT(m_cond) \
	do { if (m_cond) { _err_print_cond(__FILE__, __LINE__, #m_cond); } } while (0)
// inside a loop: report and skip to the next iteration
#define ERR_CONTINUE(m_cond) \
	if (m_cond) { _err_print_continue(__FILE__, __LINE__, #m_cond); continue; }

// messages: the literal is printed with its double quotes
#define ERR_PRINT(m_msg) _err_print_message(__FILE__, __LINE__, #m_msg)
#define WARN_PRINT(m_msg) _warn_print_message(__FILE__, __LINE__, #m_msg)
#define ERR_FUNCTION_PRINT(m_msg) _err_print_function(__FILE__, __LINE__, #m_msg)
#define ERR_FAIL_MSG(m_msg) \
	do { _err_print_message(__FILE__, __LINE__, #m_msg); return; } while (0)
#define ERR_FAIL_V_MSG(m_retval, m_msg) \
	do { _err_print_message(__FILE__, __LINE__, #m_msg); return m_retval; } while (0)

#endif
