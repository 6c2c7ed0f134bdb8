// The payment window and the account mapping window driven as a finance clerk does.
