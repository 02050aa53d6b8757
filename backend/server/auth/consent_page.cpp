/*
 * Builds the account-choice HTML page of the local sign-in flow as UTF-8 bytes. Each account
 * becomes its own GET form with one submit button, and a last form takes an e-mail and an optional
 * name for a new account. Every form targets callbackPath and carries the same hidden state field,
 * so the callback receives state plus either account or new_email and new_name.
 */
#include "auth/consent_page.h"

namespace talvine::backend {

QByteArray renderConsentPage(const QString& callbackPath, const QString& state, const QList<ConsentAccount>& accounts)
{
    // Escaped once and reused in every form's action, so quotes or angle brackets in the path
    // cannot break out of the attribute.
    const QString action = callbackPath.toHtmlEscaped();
    // Built once and pasted into each form, so every form sends back the identical escaped state.
    const QString stateField
        = QStringLiteral("<input type=\"hidden\" name=\"state\" value=\"%1\">").arg(state.toHtmlEscaped());
    QString rows;
    for (const ConsentAccount& account : accounts) {
        // An account without a name is labelled by its e-mail, which then shows twice: in bold and
        // in the span below.
        const QString label = account.name.isEmpty() ? account.email : account.name;
        rows += QStringLiteral(
                    "<li><form method=\"get\" action=\"%1\">%2<input type=\"hidden\" name=\"account\" value=\"%3\">"
                    "<button type=\"submit\"><strong>%4</strong><span>%5</span></button></form></li>\n")
                    .arg(action, stateField, account.id.toHtmlEscaped(), label.toHtmlEscaped(),
                         account.email.toHtmlEscaped());
    }
    // The multi-argument arg() fills %1, %2 and %3 with rows, action and stateField in one pass,
    // so a percent sequence inside account text is not taken as a placeholder.
    const QString page = QStringLiteral(R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Choose an account</title>
<style>
body { font-family: sans-serif; background: #f4f6fa; color: #152033; margin: 0; }
main { max-width: 28rem; margin: 3rem auto; background: #fff; border-radius: 12px; padding: 2rem; box-shadow: 0 2px 12px rgba(0,0,0,.08); }
h1 { font-size: 1.3rem; margin-top: 0; }
ul { list-style: none; padding: 0; }
li button { width: 100%; text-align: left; background: none; border: 1px solid #dde3ec; border-radius: 8px; padding: .7rem 1rem; margin: .25rem 0; cursor: pointer; }
li button:hover { background: #eef3fb; }
li span { display: block; color: #5b6678; font-size: .9rem; }
fieldset { border: 1px solid #dde3ec; border-radius: 8px; margin-top: 1.5rem; }
input[type=email], input[type=text] { width: 100%; box-sizing: border-box; padding: .5rem; margin: .25rem 0 .75rem; }
</style>
</head>
<body>
<main>
<h1>Choose an account</h1>
<p>to continue to Talvine (local sign-in)</p>
<ul>
%1</ul>
<form method="get" action="%2">%3
<fieldset><legend>New account</legend>
<label>E-mail<input type="email" name="new_email" required></label>
<label>Name<input type="text" name="new_name"></label>
<button type="submit">Create and continue</button>
</fieldset>
</form>
</main>
</body>
</html>
)")
                             .arg(rows, action, stateField);
    return page.toUtf8();
}

}  // namespace talvine::backend
